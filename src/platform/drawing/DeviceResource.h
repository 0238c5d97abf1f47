#pragma once

namespace plat {

class GraphicsDevice;

// Reference counting shared by everything made on the device. A resource
// keeps its device (and the GL context) alive until the resource is gone.
class DeviceResource {
public:
    DeviceResource(const DeviceResource&) = delete;
    DeviceResource& operator=(const DeviceResource&) = delete;

    void AddRef() { ++refs_; }
    // Deletes the resource with the last reference.
    void Release();
    GraphicsDevice* Device() const { return device_; }

protected:
    explicit DeviceResource(GraphicsDevice* device);
    virtual ~DeviceResource();

private:
    GraphicsDevice* device_;
    int refs_ = 1;
};

}  // namespace plat
