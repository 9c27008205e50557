#include "controls.h"
#include "port_testing.h"

#include <deque>
#include <map>
#include <string>

namespace
{
typedef std::map<std::string, std::deque<DWORD>> FailureQueues;

// Direct3D objects held by the game's file-scope lists are released after
// main returns, and their device still asks for injected failures then. The
// queues are therefore made on first use and never destroyed, so they outlive
// every static object whatever the order of destruction.
FailureQueues& InjectedFailures()
{
    static FailureQueues* const queues = new FailureQueues();
    return *queues;
}
}

void PortTest::FailNextCall(const char* i_functionName, DWORD i_errorCode)
{
    Install();
    InjectedFailures()[i_functionName].push_back(i_errorCode);
}

void PortTest::ClearInjectedFailures()
{
    Install();
    InjectedFailures().clear();
}

bool PortTest::TakeInjectedFailure(const char* i_functionName, DWORD* o_errorCode)
{
    FailureQueues& queues = InjectedFailures();
    if (queues.empty())
    {
        return false;
    }
    auto found = queues.find(i_functionName);
    if (found == queues.end() || found->second.empty())
    {
        return false;
    }
    if (o_errorCode)
    {
        *o_errorCode = found->second.front();
    }
    found->second.pop_front();
    return true;
}

const char* TestControls::NameOf(PortHooks::Call i_call)
{
    static const char* const names[] = {
#define PORT_TESTING_NAME(name) #name,
        PORT_HOOKED_CALLS(PORT_TESTING_NAME)
#undef PORT_TESTING_NAME
    };
    return names[static_cast<int>(i_call)];
}

bool TestControls::CallFails(PortHooks::Call i_call, DWORD* o_error)
{
    return PortTest::TakeInjectedFailure(NameOf(i_call), o_error);
}
