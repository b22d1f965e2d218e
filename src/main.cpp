/*
 * Starts the program with the application's creation table and the developer's, returning
 * RunProgram's exit code.
 */
#include "app/creationtable.h"
#include "core/app/startup.h"

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv, CreationTable(), DeveloperCreationTable());
}
