// Prints the data bound onto the end of this program, found through the
// trailer. Exit code 0 when there was some, 3 when there was none.
#include <kozsys2.h>

#include <cstdio>
#include <vector>

int main()
{
    char application[512] = "";
    if (!TSYSTEMSTATUS().GETAPPLICATION(application, sizeof application))
        return 2;
    TDISK disk(application);
    TPATH path(application);
    TFILE self(application, &path, &disk, OPENEXISTING);
    long at = self.GETPOSINTOEXECUTABLE();
    if (at <= 0)
        return 3;
    long count = self.GETFILELENGTH() - 6 - at;
    std::vector<char> data(static_cast<std::size_t>(count) + 1);
    self.SETFILEPOS(at, FROMSTART);
    if (!self.READ(data.data(), count))
        return 4;
    std::fwrite(data.data(), 1, static_cast<std::size_t>(count), stdout);
    return 0;
}
