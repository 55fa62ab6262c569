// The stb functions the game calls (font rasterising, images, screenshots), compiled once for
// the web build; on the desktop the system's stb library holds them.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
