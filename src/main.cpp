/*
 * Entry point: hands the arguments to RunApplication and returns its exit code.
 */
#include "app/ui/application.h"

int main(int argc, char* argv[])
{
    return RunApplication(argc, argv);
}
