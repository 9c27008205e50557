#include "d3dx_token_bytes.h"

#include <cstdint>
#include <cstring>
#include <memory>

// GCC names AddressSanitizer with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define TOKEN_BYTES_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOKEN_BYTES_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#ifndef TOKEN_BYTES_ADDRESS_SANITIZER
namespace
{
// Pages for i_readableBytes, then one that cannot be read. Null on failure.
unsigned char* MapGuardedPages(std::size_t i_readableBytes, std::size_t* o_mappedBytes, unsigned char** o_readableEnd)
{
#ifdef _WIN32
    SYSTEM_INFO system = {};
    GetSystemInfo(&system);
    const std::size_t pageSize = system.dwPageSize;
#else
    const std::size_t pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    const std::size_t readablePages = (i_readableBytes + pageSize - 1) / pageSize;
    const std::size_t mappedBytes = (readablePages + 1) * pageSize;
#ifdef _WIN32
    unsigned char* const pages =
        static_cast<unsigned char*>(VirtualAlloc(nullptr, mappedBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (pages == nullptr)
    {
        return nullptr;
    }
    DWORD previous = 0;
    if (VirtualProtect(pages + readablePages * pageSize, pageSize, PAGE_NOACCESS, &previous) == FALSE)
    {
        VirtualFree(pages, 0, MEM_RELEASE);
        return nullptr;
    }
#else
    void* const mapping = mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
    {
        return nullptr;
    }
    unsigned char* const pages = static_cast<unsigned char*>(mapping);
    if (mprotect(pages + readablePages * pageSize, pageSize, PROT_NONE) != 0)
    {
        munmap(pages, mappedBytes);
        return nullptr;
    }
#endif
    *o_mappedBytes = mappedBytes;
    *o_readableEnd = pages + readablePages * pageSize;
    return pages;
}

void UnmapPages(unsigned char* i_pages, std::size_t i_mappedBytes)
{
#ifdef _WIN32
    (void)i_mappedBytes;
    VirtualFree(i_pages, 0, MEM_RELEASE);
#else
    munmap(i_pages, i_mappedBytes);
#endif
}
}
#endif

HRESULT TokenBytes::GetShaderConstantTable(const void* i_bytes, std::size_t i_byteCount, ID3DXConstantTable** o_table)
{
    if (i_bytes == nullptr || o_table == nullptr)
    {
        return D3DXGetShaderConstantTable(nullptr, o_table);
    }
    const std::size_t tokenBytes = i_byteCount / sizeof(DWORD) * sizeof(DWORD);
#ifdef TOKEN_BYTES_ADDRESS_SANITIZER
    // AddressSanitizer tells the reader the exact size of a heap block: a
    // copy on the heap bounds the walk as the guard page does, without the
    // reader going through the process's mappings (the fuzzer's every input).
    const std::unique_ptr<DWORD[]> copy(new DWORD[tokenBytes / sizeof(DWORD)]);
    std::memcpy(copy.get(), i_bytes, tokenBytes);
    return D3DXGetShaderConstantTable(copy.get(), o_table);
#else
    std::size_t mappedBytes = 0;
    unsigned char* readableEnd = nullptr;
    unsigned char* const pages = MapGuardedPages(tokenBytes, &mappedBytes, &readableEnd);
    if (pages == nullptr)
    {
        *o_table = nullptr;
        return D3DERR_INVALIDCALL;
    }
    unsigned char* const copy = readableEnd - tokenBytes;
    std::memcpy(copy, i_bytes, tokenBytes);
    const HRESULT result = D3DXGetShaderConstantTable(reinterpret_cast<const DWORD*>(copy), o_table);
    UnmapPages(pages, mappedBytes);
    return result;
#endif
}
