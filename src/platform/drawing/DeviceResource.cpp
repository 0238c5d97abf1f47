/*
 * Counts each resource in and out of its device and deletes it when its last reference is
 * released.
 */
#include "platform/drawing/DeviceResource.h"

#include "platform/drawing/GraphicsDevice.h"

namespace plat {

DeviceResource::DeviceResource(GraphicsDevice* device) : device_(device) { device_->ResourceMade(); }

DeviceResource::~DeviceResource() { device_->ResourceGone(); }

void DeviceResource::Release() {
    if (--refs_ == 0) delete this;
}

}  // namespace plat
