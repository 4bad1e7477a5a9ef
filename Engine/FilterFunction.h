#pragma once
// A test on objects of one kind that world queries and action lists take
// (and owners may keep and apply).

namespace GAME {

template <class T>
class FilterFunction {
public:
    FilterFunction() = default;
    FilterFunction(const FilterFunction&) = default;
    FilterFunction& operator=(const FilterFunction&) = default;
    virtual ~FilterFunction() = default;
    virtual bool operator()(const T* object) const = 0;
};

}  // namespace GAME
