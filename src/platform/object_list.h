// The list that holds the live pieces: insertion order, removal by identity, and
// enumeration that survives removals made while it runs.
#pragma once

#include <cstddef>
#include <list>
#include <memory>

template <class T>
class ObjectList {
 public:
  using Ref = std::shared_ptr<T>;

  void Append(Ref item) { entries_.push_back(std::move(item)); }

  // Removes the first entry (from the front) that holds this very object.
  bool Remove(const Ref& item) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (*it && *it == item) {
        // While an enumeration runs the entry stays as a hole, so the enumeration can
        // step past it; holes go when the last enumeration ends.
        if (walkers_ > 0) it->reset(); else entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  // Hands each entry to visit(Ref), front to back; an entry removed before the walk
  // reaches it is handed as an empty reference. visit returns false to stop the walk.
  template <class Visit>
  void ForEach(Visit visit) {
    ++walkers_;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      Ref item = *it;
      if (!visit(item)) break;
    }
    if (--walkers_ == 0) entries_.remove(nullptr);
  }

  size_t Count() const {
    size_t n = 0;
    for (const Ref& item : entries_) n += item ? 1 : 0;
    return n;
  }

 private:
  std::list<Ref> entries_;
  int walkers_ = 0;
};
