// FormatMessageA for the system messages of the error codes the port sets,
// with the texts and the trailing line end Windows gives them.
#include "hooks/port_hooks.h"
#include "win32/port_state.h"

#include <cstdlib>
#include <cstring>

namespace
{
struct sErrorText
{
    DWORD code;
    const char* text;
};

const sErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MR_MID_NOT_FOUND, "The system cannot find message text for message number 0x%1 in the message file for %2."},
    {ERROR_NOACCESS, "Invalid access to memory location."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
    {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows."},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The specified image file did not contain a resource section."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The specified resource type cannot be found in the image file."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file."},
};

const char* FindErrorText(DWORD i_code)
{
    for (const sErrorText& entry : kErrorTexts)
    {
        if (entry.code == i_code)
        {
            return entry.text;
        }
    }
    return nullptr;
}
}

DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID /*lpSource*/, DWORD dwMessageId, DWORD /*dwLanguageId*/,
    LPSTR lpBuffer, DWORD nSize, va_list* /*Arguments*/)
{
    const bool allocates = (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0;
    if (allocates && lpBuffer)
    {
        // The caller's pointer stays null on every failure.
        *reinterpret_cast<LPSTR*>(lpBuffer) = nullptr;
    }
    if (PortHooks::CallFails(PortHooks::Call::FormatMessageA))
    {
        return 0;
    }
    if (!lpBuffer || (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (dwFlags & FORMAT_MESSAGE_FROM_STRING) != 0)
    {
        return PortWin32::Fail<DWORD>(ERROR_INVALID_PARAMETER, 0);
    }
    const char* text = FindErrorText(dwMessageId);
    if (!text)
    {
        return PortWin32::Fail<DWORD>(ERROR_MR_MID_NOT_FOUND, 0);
    }

    // The system's texts end with a line break.
    const std::size_t length = std::strlen(text) + 2;
    if (allocates)
    {
        const std::size_t allocation = length + 1 > nSize ? length + 1 : nSize;
        char* buffer = static_cast<char*>(std::malloc(allocation));
        if (!buffer)
        {
            return PortWin32::Fail<DWORD>(ERROR_NOT_ENOUGH_MEMORY, 0);
        }
        std::memcpy(buffer, text, length - 2);
        std::memcpy(buffer + length - 2, "\r\n", 3);
        *reinterpret_cast<LPSTR*>(lpBuffer) = buffer;
    }
    else
    {
        if (length + 1 > nSize)
        {
            return PortWin32::Fail<DWORD>(ERROR_INSUFFICIENT_BUFFER, 0);
        }
        std::memcpy(lpBuffer, text, length - 2);
        std::memcpy(lpBuffer + length - 2, "\r\n", 3);
    }
    return static_cast<DWORD>(length);
}

HLOCAL WINAPI LocalFree(HLOCAL hMem)
{
    // Everything the port hands out for LocalFree comes from malloc.
    std::free(hMem);
    return nullptr;
}
