// SharedPointer: a reference-counted owning pointer that lets several lists
// own one heap object. The count lives in a separate 4-byte block shared by
// every copy; the object and the block are deleted together when the last
// owner lets go. Not thread-safe (a plain integer count), no weak references.
//
// A pointer is either empty (no object, no count block) or owning. Copying or
// assigning from an empty pointer is a programming error and asserts; with
// assertions compiled out it yields an empty pointer instead of a crash.
#ifndef ENGINE_SHAREDPOINTERS_H
#define ENGINE_SHAREDPOINTERS_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>

template <class T>
class SharedPointer
{
public:
    SharedPointer();
    // Takes ownership of i_pObject. A null pointer gives an empty SharedPointer.
    explicit SharedPointer(T* i_pObject);
    SharedPointer(const SharedPointer& i_other);
    SharedPointer& operator=(const SharedPointer& i_other);
    ~SharedPointer();

    T* operator->() const;
    T& operator*() const;
    T* Get() const;
    bool IsEmpty() const;
    // Number of owners sharing the object; 0 for an empty pointer.
    std::uint32_t GetReferenceCount() const;

private:
    // Drops this pointer's owner (deleting the object and its count block
    // when it was the last one) and leaves this pointer empty.
    void Release();

    T* m_pObject;
    std::uint32_t* m_pReferenceCount;
};

template <class T>
SharedPointer<T>::SharedPointer() : m_pObject(nullptr),
                                    m_pReferenceCount(nullptr)
{
}

template <class T>
SharedPointer<T>::SharedPointer(T* i_pObject) : m_pObject(i_pObject),
                                                m_pReferenceCount(nullptr)
{
    if (m_pObject == nullptr)
    {
        return;
    }
    m_pReferenceCount = new (std::nothrow) std::uint32_t(1);
    assert(m_pReferenceCount != nullptr);
    if (m_pReferenceCount == nullptr)
    {
        // No count block: nobody could ever free the object, so free it now.
        delete m_pObject;
        m_pObject = nullptr;
    }
}

template <class T>
SharedPointer<T>::SharedPointer(const SharedPointer& i_other)
    : m_pObject(i_other.m_pObject),
      m_pReferenceCount(i_other.m_pReferenceCount)
{
    assert(m_pReferenceCount != nullptr);
    if (m_pReferenceCount != nullptr)
    {
        ++(*m_pReferenceCount);
    }
}

template <class T>
SharedPointer<T>& SharedPointer<T>::operator=(const SharedPointer& i_other)
{
    if (&i_other == this)
    {
        return *this;
    }
    // Share the new object before dropping the old one: i_other may live
    // inside the object this pointer is about to delete.
    SharedPointer previous;
    previous.m_pObject = m_pObject;
    previous.m_pReferenceCount = m_pReferenceCount;
    m_pObject = i_other.m_pObject;
    m_pReferenceCount = i_other.m_pReferenceCount;
    assert(m_pReferenceCount != NULL);
    if (m_pReferenceCount != nullptr)
    {
        ++(*m_pReferenceCount);
    }
    previous.Release();
    return *this;
}

template <class T>
SharedPointer<T>::~SharedPointer()
{
    if (m_pObject == nullptr)
    {
        return;
    }
    assert((*m_pReferenceCount) > 0);
    Release();
}

template <class T>
void SharedPointer<T>::Release()
{
    T* const pObject = m_pObject;
    std::uint32_t* const pReferenceCount = m_pReferenceCount;
    m_pObject = nullptr;
    m_pReferenceCount = nullptr;
    if (pReferenceCount == nullptr)
    {
        return;
    }
    --(*pReferenceCount);
    if (*pReferenceCount == 0)
    {
        delete pReferenceCount;
        delete pObject;
    }
}

template <class T>
T* SharedPointer<T>::operator->() const
{
    return m_pObject;
}

template <class T>
T& SharedPointer<T>::operator*() const
{
    return *m_pObject;
}

template <class T>
T* SharedPointer<T>::Get() const
{
    return m_pObject;
}

template <class T>
bool SharedPointer<T>::IsEmpty() const
{
    return m_pObject == nullptr;
}

template <class T>
std::uint32_t SharedPointer<T>::GetReferenceCount() const
{
    return m_pReferenceCount != nullptr ? *m_pReferenceCount : 0;
}

#endif
