/*
 * Builds the message for an opener program that failed to start.
 */
#include "ui/desktop/DesktopOpener.h"

#include "platform/Process.h"

std::string OpenerNotStartedText(const std::string& opener, int error)
{
    return opener + " could not be started (" + SystemErrorText(error) + ")";
}
