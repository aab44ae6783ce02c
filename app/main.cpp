#include "runtime/shell/app.h"

int main(int argc, char** argv) { return runtime::AppMain(argc, argv); }
