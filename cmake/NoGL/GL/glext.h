// Stands first on the include path of a layer that draws only through the render device.
#error "GL/glext.h is barred from this layer: it draws through the render device (O_RenderDevice.h)"
