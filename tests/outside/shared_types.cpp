// A program built without position independence, so that the linker copies
// the type descriptions it names into the program itself. The libraries
// bind their own descriptions when they are linked: types must still match
// between the objects the program makes and those the libraries make.
#include <kozsys2.h>

#include <typeinfo>

namespace {

class OwnPath : public TPATH {
public:
    using TPATH::TPATH;
};

} // namespace

int main()
{
    TPATH root("C:\\");
    OwnPath own("C:\\");
    TKOZLIBCLASS *made_here = &own;
    TKOZLIBCLASS *plain = &root;
    if (typeid(*plain) != typeid(TPATH) || typeid(*made_here) != typeid(OwnPath))
        return 1;
    if (dynamic_cast<TPATH *>(plain) == nullptr || dynamic_cast<TPATH *>(made_here) == nullptr)
        return 2;
    if (dynamic_cast<OwnPath *>(plain) != nullptr)
        return 3;
    char text[128] = "";
    return own.GETPATH(text) ? 0 : 4;
}
