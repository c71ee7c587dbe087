// Every line of a list box, in order, for comparing with what a test expects.
#pragma once

#include "kozsys1/controls/list_box.h"

#include <string>
#include <vector>

namespace koz::test {

inline std::vector<std::string> list_lines(const TLISTBOX &list)
{
    std::vector<std::string> out;
    char text[256];
    for (short i = 0; i < list.GETITEMCOUNT(); ++i) {
        list.GETITEM(text, i);
        out.emplace_back(text);
    }
    return out;
}

} // namespace koz::test
