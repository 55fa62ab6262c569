// The page side of the web build's platform code, linked into the game's script. The store
// calls read the copy the page made of the IndexedDB values before the game started
// (Module.hsStore, see web/page.js) and hand writes to IndexedDB.
mergeInto(LibraryManager.library, {
  hs_store_state: function () {
    return Module.hsStore ? Module.hsStore.state : 3;
  },
  hs_store_message: function (buffer, size) {
    const text = (Module.hsStore && Module.hsStore.message) || '';
    stringToUTF8(text, buffer, size);
    return text.length;
  },
  hs_store_count: function () {
    return Module.hsStore ? Module.hsStore.entries.length : 0;
  },
  hs_store_key: function (index, buffer, size) {
    stringToUTF8(Module.hsStore.entries[index][0], buffer, size);
    return 1;
  },
  hs_store_value: function (index) {
    return Module.hsStore.entries[index][1];
  },
  hs_store_write: function (keys, values, count) {
    const pairs = [];
    let at = keys;
    for (let i = 0; i < count; ++i) {
      const key = UTF8ToString(at);
      at += lengthBytesUTF8(key) + 1;
      pairs.push([key, HEAP32[(values >> 2) + i]]);
    }
    return Module.hsStore && Module.hsStore.write(pairs) ? 1 : 0;
  },
  hs_store_error: function (buffer, size) {
    const store = Module.hsStore;
    if (!store || !store.error) return 0;
    if (buffer) {
      stringToUTF8(store.error, buffer, size);
      store.error = null;
    }
    return 1;
  },
  // The canvas is drawn at the device's pixel density up to a cap (Module.hsMaxPixelRatio):
  // past it a phone's software-drawn frame costs more than the extra sharpness is worth.
  emscripten_get_device_pixel_ratio: function () {
    const ratio = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1;
    return Math.min(ratio, Module.hsMaxPixelRatio || 2);
  },
  // The page's safe-area insets in CSS pixels (left, bottom, right, top), kept by web/page.js.
  hs_safe_area_inset: function (side) {
    const insets = Module.hsInsets || [0, 0, 0, 0];
    return insets[side] || 0;
  },
});
