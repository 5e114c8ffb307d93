// GHashTable<K, V>: the framework's hash table, open addressing with linear probing over one array of
// entries {key, value, info}. Bit 31 of info marks an occupied slot; bits 0-30 count the stored entries
// whose home slot (hash modulo capacity) is this slot. A lookup starts at the key's home and stops once it
// has seen as many entries of that home as the count says, or after a full turn. Capacities come from a
// fixed list of primes; the table is rebuilt larger when it is three quarters full. The table owns its keys
// and values, keeps its storage in the pooled allocator and iterates its entries in slot order.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "core/memory/GFastAllocator.h"

// The capacity for a table meant to hold wantedSize entries: the first prime of the fixed list that is
// greater than wantedSize * 4 / 3; past the end of the list its last prime is doubled until it is.
int32_t GHashTableCapacityFor(int64_t wantedSize);

// The hash of a key type: integral keys (thread ids, string IDs) hash to their own value; a key type of a
// higher layer specialises the traits beside its own declaration (GString does).
template <typename K>
struct GHashTraits {
  static_assert(std::is_integral<K>::value || std::is_enum<K>::value, "no hash traits for this key type");
  static uint32_t Hash(K key) { return static_cast<uint32_t>(key); }
};

template <typename K, typename V, typename Traits = GHashTraits<K>>
class GHashTable {
 public:
  // One slot of the table; iteration yields the occupied ones.
  class Entry {
   public:
    const K& GetKey() const { return fKey; }
    V& GetValue() { return fValue; }
    const V& GetValue() const { return fValue; }

   private:
    friend class GHashTable;
    bool IsOccupied() const { return (fInfo & kOccupied) != 0; }
    void Clear() {
      fKey = K();
      fValue = V();
      fInfo &= ~kOccupied;
    }

    K fKey{};
    V fValue{};
    uint32_t fInfo = 0;
  };

  // Walks the occupied slots from slot 0 to the last one. The table must not change during the walk.
  template <typename EntryT>
  class SlotIterator {
   public:
    EntryT& operator*() const { return *fSlot; }
    EntryT* operator->() const { return fSlot; }
    SlotIterator& operator++() {
      ++fSlot;
      SkipFree();
      return *this;
    }
    bool operator!=(const SlotIterator& other) const { return fSlot != other.fSlot; }

   private:
    friend class GHashTable;
    SlotIterator(EntryT* slot, EntryT* end) : fSlot(slot), fEnd(end) { SkipFree(); }
    void SkipFree() {
      while (fSlot != fEnd && !fSlot->IsOccupied()) ++fSlot;
    }

    EntryT* fSlot;
    EntryT* fEnd;
  };

  explicit GHashTable(int32_t wantedSize = 0) : fCapacity(GHashTableCapacityFor(wantedSize)) {
    fEntries = AllocateEntries(fCapacity);
  }
  GHashTable(const GHashTable& other) : fCapacity(other.fCapacity), fCount(other.fCount) {
    fEntries = static_cast<Entry*>(GetFastAllocator().Allocate(StorageBytes(fCapacity)));
    for (int32_t i = 0; i < fCapacity; ++i) new (fEntries + i) Entry(other.fEntries[i]);
  }
  GHashTable& operator=(const GHashTable& other) {
    GHashTable copy(other);
    std::swap(fEntries, copy.fEntries);
    std::swap(fCapacity, copy.fCapacity);
    std::swap(fCount, copy.fCount);
    return *this;
  }
  ~GHashTable() { ReleaseEntries(fEntries, fCapacity); }

  int32_t GetCount() const { return fCount; }
  bool IsEmpty() const { return fCount == 0; }
  int32_t GetCapacity() const { return fCapacity; }

  // Stores value under key, replacing the value of a key that is present.
  void Set(const K& key, V value) {
    if (V* present = Lookup(key)) {
      *present = std::move(value);
      return;
    }
    Place(key, std::move(value));
    if (fCount >= static_cast<int64_t>(fCapacity) * 3 / 4) Rebuild(GHashTableCapacityFor(2LL * fCapacity));
  }

  // The value stored under key, or null; valid until the table changes.
  V* Lookup(const K& key) {
    int32_t slot = FindSlot(key);
    return slot < 0 ? nullptr : &fEntries[slot].fValue;
  }
  const V* Lookup(const K& key) const {
    int32_t slot = FindSlot(key);
    return slot < 0 ? nullptr : &fEntries[slot].fValue;
  }

  // Removes key and its value; answers whether it was present.
  bool Remove(const K& key) {
    int32_t slot = FindSlot(key);
    if (slot < 0) return false;
    --fEntries[HomeOf(key)].fInfo;
    fEntries[slot].Clear();
    --fCount;
    CloseGap(slot);
    return true;
  }

  // Removes every entry; the capacity stays.
  void RemoveAll() {
    for (int32_t i = 0; i < fCapacity; ++i) fEntries[i] = Entry();
    fCount = 0;
  }

  SlotIterator<Entry> begin() { return {fEntries, fEntries + fCapacity}; }
  SlotIterator<Entry> end() { return {fEntries + fCapacity, fEntries + fCapacity}; }
  SlotIterator<const Entry> begin() const { return {fEntries, fEntries + fCapacity}; }
  SlotIterator<const Entry> end() const { return {fEntries + fCapacity, fEntries + fCapacity}; }

 private:
  static_assert(alignof(Entry) <= 8, "the pooled allocator aligns blocks to 8 bytes");
  static constexpr uint32_t kOccupied = 0x80000000u;
  static constexpr uint32_t kHomeCountMask = 0x7FFFFFFFu;

  static size_t StorageBytes(int32_t capacity) { return static_cast<size_t>(capacity) * sizeof(Entry); }
  static Entry* AllocateEntries(int32_t capacity) {
    Entry* entries = static_cast<Entry*>(GetFastAllocator().Allocate(StorageBytes(capacity)));
    for (int32_t i = 0; i < capacity; ++i) new (entries + i) Entry();
    return entries;
  }
  static void ReleaseEntries(Entry* entries, int32_t capacity) {
    for (int32_t i = 0; i < capacity; ++i) entries[i].~Entry();
    GetFastAllocator().Free(entries, StorageBytes(capacity));
  }

  int32_t HomeOf(const K& key) const {
    return static_cast<int32_t>(Traits::Hash(key) % static_cast<uint32_t>(fCapacity));
  }
  int32_t Step(int32_t slot) const { return slot + 1 == fCapacity ? 0 : slot + 1; }
  // The number of steps from slot `from` forward to slot `to`.
  int32_t Distance(int32_t from, int32_t to) const { return to >= from ? to - from : to + fCapacity - from; }

  int32_t FindSlot(const K& key) const {
    int32_t home = HomeOf(key);
    uint32_t unseen = fEntries[home].fInfo & kHomeCountMask;
    int32_t slot = home;
    for (int32_t turn = 0; unseen > 0 && turn < fCapacity; ++turn, slot = Step(slot)) {
      const Entry& entry = fEntries[slot];
      if (!entry.IsOccupied() || HomeOf(entry.fKey) != home) continue;
      if (entry.fKey == key) return slot;
      --unseen;
    }
    return -1;
  }

  // Puts a key that is not present into the first free slot from its home. The growth rule keeps a free
  // slot in the table at all times.
  void Place(K key, V value) {
    int32_t home = HomeOf(key);
    int32_t slot = home;
    while (fEntries[slot].IsOccupied()) slot = Step(slot);
    Entry& entry = fEntries[slot];
    entry.fKey = std::move(key);
    entry.fValue = std::move(value);
    entry.fInfo |= kOccupied;
    ++fEntries[home].fInfo;
    ++fCount;
  }

  // Re-places the entries that follow a freed slot in its probe run (Knuth's deletion for linear probing):
  // an entry moves into the gap when the gap lies between its home and its slot. Every entry then stays
  // reachable from its home without a free slot in between, so probe runs stay as short as if the removed
  // entry had never been stored. Home counts belong to the slots and do not move.
  void CloseGap(int32_t gap) {
    for (int32_t slot = Step(gap); fEntries[slot].IsOccupied(); slot = Step(slot)) {
      Entry& entry = fEntries[slot];
      if (Distance(HomeOf(entry.fKey), slot) < Distance(gap, slot)) continue;
      Entry& target = fEntries[gap];
      target.fKey = std::move(entry.fKey);
      target.fValue = std::move(entry.fValue);
      target.fInfo |= kOccupied;
      entry.Clear();
      gap = slot;
    }
  }

  // Moves every entry, in slot order, into new storage of the given capacity.
  void Rebuild(int32_t capacity) {
    Entry* old = fEntries;
    int32_t oldCapacity = fCapacity;
    fEntries = AllocateEntries(capacity);
    fCapacity = capacity;
    fCount = 0;
    for (int32_t i = 0; i < oldCapacity; ++i) {
      if (old[i].IsOccupied()) Place(std::move(old[i].fKey), std::move(old[i].fValue));
    }
    ReleaseEntries(old, oldCapacity);
  }

  Entry* fEntries;
  int32_t fCapacity;
  int32_t fCount = 0;
};
