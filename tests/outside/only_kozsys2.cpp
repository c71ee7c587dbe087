// A program that calls only kozsys2, built outside the tree with
// --as-needed: it starts only if libkozsys2 finds libkozsys1 by itself.
#include <kozsys2.h>

int main()
{
    TPATH root("C:\\");
    char text[128] = "";
    return root.GETPATH(text) ? 0 : 1;
}
