// 1-based arrays for the settings model and every table that counts from 1.
// Indexes are checked: an index outside the bounds is a programming error and
// throws std::out_of_range instead of touching memory it should not.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvt {

namespace detail {
// Wrapping each element keeps std::vector<bool>'s packed proxies out, so an
// element of any type can be handed out by reference.
template <class T>
struct Cell {
  T v{};
  bool operator==(const Cell&) const = default;
};
}  // namespace detail

template <class T>
class Array1 {
 public:
  Array1() = default;
  explicit Array1(int hi, const T& init = T{}) : items_(static_cast<std::size_t>(hi), detail::Cell<T>{init}) {}

  T& operator[](int i) { return items_.at(slot(i)).v; }
  const T& operator[](int i) const { return items_.at(slot(i)).v; }

  int hi() const { return static_cast<int>(items_.size()); }
  bool contains(int i) const { return i >= 1 && i <= hi(); }
  void fill(const T& v) {
    for (auto& c : items_) c.v = v;
  }


  bool operator==(const Array1&) const = default;

 private:
  std::size_t slot(int i) const {
    if (!contains(i)) throw std::out_of_range("index " + std::to_string(i) + " outside 1.." + std::to_string(hi()));
    return static_cast<std::size_t>(i - 1);
  }
  std::vector<detail::Cell<T>> items_;
};

// Two indexes, both 1-based: (row 1..rows, column 1..cols).
template <class T>
class Array2 {
 public:
  Array2() = default;
  Array2(int rows, int cols, const T& init = T{})
      : rows_(rows), cols_(cols), items_(static_cast<std::size_t>(rows * cols), detail::Cell<T>{init}) {}

  T& operator()(int r, int c) { return items_.at(slot(r, c)).v; }
  const T& operator()(int r, int c) const { return items_.at(slot(r, c)).v; }

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  void fill(const T& v) {
    for (auto& c : items_) c.v = v;
  }

  bool operator==(const Array2&) const = default;

 private:
  std::size_t slot(int r, int c) const {
    if (r < 1 || r > rows_ || c < 1 || c > cols_)
      throw std::out_of_range("index (" + std::to_string(r) + "," + std::to_string(c) + ") outside bounds");
    return static_cast<std::size_t>((r - 1) * cols_ + (c - 1));
  }
  int rows_ = 0;
  int cols_ = 0;
  std::vector<detail::Cell<T>> items_;
};

}  // namespace qvt
