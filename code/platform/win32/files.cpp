// Read-only file access on POSIX descriptors, with errno turned into the
// Windows error codes callers expect.
#include "hooks/port_hooks.h"
#include "win32/port_state.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::map<HANDLE, int> s_openFiles;
std::uintptr_t s_nextFileNumber = 1;

// Windows paths may use backslashes.
std::string PosixPath(LPCSTR i_path)
{
    std::string path = i_path;
    for (char& c : path)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return path;
}

// A missing file in an existing folder is "file not found"; a missing folder
// on the way is "path not found", as Windows tells them apart.
DWORD MissingFileError(const std::string& i_path)
{
    const std::string::size_type slash = i_path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
    {
        return ERROR_FILE_NOT_FOUND;
    }
    struct stat folder;
    if (stat(i_path.substr(0, slash).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
    {
        return ERROR_FILE_NOT_FOUND;
    }
    return ERROR_PATH_NOT_FOUND;
}

DWORD ErrorOfErrno(int i_errno, const std::string& i_path)
{
    switch (i_errno)
    {
    case ENOENT:
        return MissingFileError(i_path);
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EIO:
        return ERROR_READ_FAULT;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

int DescriptorOf(HANDLE i_handle)
{
    auto found = s_openFiles.find(i_handle);
    return found == s_openFiles.end() ? -1 : found->second;
}
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName)
{
    if (PortHooks::CallFails(PortHooks::Call::GetFileAttributesA))
    {
        return INVALID_FILE_ATTRIBUTES;
    }
    if (!lpFileName || lpFileName[0] == '\0')
    {
        return PortWin32::Fail<DWORD>(
            lpFileName ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER, INVALID_FILE_ATTRIBUTES);
    }
    const std::string path = PosixPath(lpFileName);
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
    {
        return PortWin32::Fail<DWORD>(ErrorOfErrno(errno, path), INVALID_FILE_ATTRIBUTES);
    }
    DWORD attributes = 0;
    if (S_ISDIR(status.st_mode))
    {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    // FILE_ATTRIBUTE_NORMAL is valid only alone.
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
    LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition, DWORD /*dwFlagsAndAttributes*/,
    HANDLE /*hTemplateFile*/)
{
    if (PortHooks::CallFails(PortHooks::Call::CreateFileA))
    {
        return INVALID_HANDLE_VALUE;
    }
    if (!lpFileName)
    {
        return PortWin32::Fail<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    }
    if (lpFileName[0] == '\0')
    {
        return PortWin32::Fail<HANDLE>(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    }
    // The port opens existing files for reading only.
    if (dwCreationDisposition != OPEN_EXISTING || (dwDesiredAccess & (GENERIC_WRITE | 0x00000002u)) != 0)
    {
        return PortWin32::Fail<HANDLE>(ERROR_NOT_SUPPORTED, INVALID_HANDLE_VALUE);
    }
    const std::string path = PosixPath(lpFileName);
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return PortWin32::Fail<HANDLE>(ErrorOfErrno(errno, path), INVALID_HANDLE_VALUE);
    }
    // Windows opens no folder without FILE_FLAG_BACKUP_SEMANTICS.
    struct stat status;
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode))
    {
        close(descriptor);
        return PortWin32::Fail<HANDLE>(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(0x1000 + 4 * s_nextFileNumber++);
    s_openFiles[handle] = descriptor;
    return handle;
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    if (PortHooks::CallFails(PortHooks::Call::GetFileSizeEx))
    {
        return FALSE;
    }
    const int descriptor = DescriptorOf(hFile);
    if (descriptor < 0)
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
    }
    if (!lpFileSize)
    {
        return PortWin32::Fail<BOOL>(ERROR_NOACCESS, FALSE);
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0)
    {
        return PortWin32::Fail<BOOL>(ERROR_READ_FAULT, FALSE);
    }
    lpFileSize->QuadPart = static_cast<LONGLONG>(status.st_size);
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    if (PortHooks::CallFails(PortHooks::Call::GetFileSize))
    {
        return INVALID_FILE_SIZE;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size))
    {
        return INVALID_FILE_SIZE;
    }
    if (lpFileSizeHigh)
    {
        *lpFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size.QuadPart) >> 32);
    }
    // A low part of 0xFFFFFFFF is a size, not a failure, when the error is cleared.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
}

BOOL WINAPI ReadFile(
    HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesRead)
    {
        *lpNumberOfBytesRead = 0;
    }
    if (PortHooks::CallFails(PortHooks::Call::ReadFile))
    {
        return FALSE;
    }
    const int descriptor = DescriptorOf(hFile);
    if (descriptor < 0)
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
    }
    // Reads are synchronous; the count is where the caller learns how much came.
    if (lpOverlapped || !lpNumberOfBytesRead || (!lpBuffer && nNumberOfBytesToRead > 0))
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    }
    char* destination = static_cast<char*>(lpBuffer);
    DWORD total = 0;
    while (total < nNumberOfBytesToRead)
    {
        const ssize_t count = read(descriptor, destination + total, nNumberOfBytesToRead - total);
        if (count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            *lpNumberOfBytesRead = total;
            return PortWin32::Fail<BOOL>(errno == EISDIR ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT, FALSE);
        }
        if (count == 0)
        {
            // End of file: a synchronous read succeeds with what there was.
            break;
        }
        total += static_cast<DWORD>(count);
    }
    *lpNumberOfBytesRead = total;
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject)
{
    if (PortHooks::CallFails(PortHooks::Call::CloseHandle))
    {
        return FALSE;
    }
    auto found = s_openFiles.find(hObject);
    if (found == s_openFiles.end())
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
    }
    close(found->second);
    s_openFiles.erase(found);
    return TRUE;
}
