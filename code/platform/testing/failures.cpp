#include "port_testing.h"

#include <deque>
#include <map>
#include <string>

namespace
{
std::map<std::string, std::deque<DWORD>> s_injectedFailures;
}

void PortTest::FailNextCall(const char* i_functionName, DWORD i_errorCode)
{
    s_injectedFailures[i_functionName].push_back(i_errorCode);
}

void PortTest::ClearInjectedFailures()
{
    s_injectedFailures.clear();
}

bool PortTest::TakeInjectedFailure(const char* i_functionName, DWORD* o_errorCode)
{
    if (s_injectedFailures.empty())
    {
        return false;
    }
    auto found = s_injectedFailures.find(i_functionName);
    if (found == s_injectedFailures.end() || found->second.empty())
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
