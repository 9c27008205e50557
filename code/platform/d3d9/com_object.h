// Reference counting shared by the port's Direct3D objects. Every object that
// belongs to a device holds a reference to it, as real Direct3D 9 does, so the
// device outlives its resources whatever the order of the Release calls.
#ifndef PORT_D3D9_COM_OBJECT_H
#define PORT_D3D9_COM_OBJECT_H

#include <d3d9.h>

namespace PortD3D9
{
class Device;

// Adds IUnknown to one of the Direct3D interfaces.
template <class Interface>
class ComObject : public Interface
{
public:
    HRESULT QueryInterface(REFIID, void** o_object) override
    {
        if (o_object != nullptr)
        {
            *o_object = nullptr;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_referenceCount; }
    ULONG Release() override
    {
        if (m_referenceCount == 0)
        {
            return 0;  // released once too often: ignore rather than free twice
        }
        const ULONG remaining = --m_referenceCount;
        if (remaining == 0)
        {
            delete this;
        }
        return remaining;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

private:
    ULONG m_referenceCount = 1;
};

// An object created by a device: holds a reference to it and gives it back
// through GetDevice. The derived class's destructor runs first (and frees
// the GL objects while the device and its context are still alive).
template <class Interface>
class DeviceChild : public ComObject<Interface>
{
public:
    HRESULT GetDevice(IDirect3DDevice9** o_device) override;
    Device* GetOwner() const { return m_pDevice; }

protected:
    explicit DeviceChild(Device* i_pDevice);
    ~DeviceChild() override;

    Device* m_pDevice;
};
}

#endif
