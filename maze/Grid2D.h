#pragma once
// A rectangular array indexed [row z, column x], stored row by row. Every maze-sized array of
// the game uses it.

#include <cassert>
#include <cstddef>
#include <vector>

namespace game {

template <class T>
class Grid2D {
public:
    Grid2D() = default;
    // rows and cols >= 0; every element is a copy of `fill`.
    Grid2D(int rows, int cols, const T& fill = T())
        : _rows(rows < 0 ? 0 : rows),
          _cols(cols < 0 ? 0 : cols),
          _items(static_cast<std::size_t>(_rows) * static_cast<std::size_t>(_cols), fill) {}

    int Rows() const { return _rows; }
    int Cols() const { return _cols; }
    bool Empty() const { return _items.empty(); }
    bool Contains(int z, int x) const { return z >= 0 && z < _rows && x >= 0 && x < _cols; }

    T& at(int z, int x) {
        assert(Contains(z, x) && "Grid2D index outside the grid");
        return _items[Index(z, x)];
    }
    const T& at(int z, int x) const {
        assert(Contains(z, x) && "Grid2D index outside the grid");
        return _items[Index(z, x)];
    }

    // Row-major traversal (row 0 first, columns from 0 within a row).
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

private:
    std::size_t Index(int z, int x) const {
        return static_cast<std::size_t>(z) * static_cast<std::size_t>(_cols) +
               static_cast<std::size_t>(x);
    }
    int _rows = 0;
    int _cols = 0;
    std::vector<T> _items;
};

}  // namespace game
