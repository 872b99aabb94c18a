#include "app/NoUserInterface.h"

#include <chrono>
#include <thread>

void ClNoUserInterface::WaitWhileHandlingMessages(const std::function<bool()>& done)
{
    // No messages come here to be handled: only wait.
    while (!done())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
