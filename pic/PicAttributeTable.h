// A name-keyed table of typed attribute values ("XResolution", "Description", ...), carried by
// images and open files. Fixed bucket count, no rehashing: tables hold a few dozen entries.
#pragma once

// One entry: count items of dataType, in a block the table owns.
struct PicAttribute {
  int dataType;
  int count;
  void *data;
  char *name;
  PicAttribute *next; // next entry of the same bucket chain
};

// Called once per entry; answering 0 stops the walk.
typedef int (*PicAttributeVisitor)(void *user, int index, const char *name, int dataType,
                                   int count, const void *data);

class PicAttributeTable {
public:
  static constexpr int DEFAULT_BUCKETS = 101;
  static constexpr int IMAGE_BUCKETS = 599;   // images and files opened for reading
  static constexpr int WRITING_BUCKETS = 101; // files created for writing

  // Hash form with the given bucket count (0 means 101).
  explicit PicAttributeTable(int buckets = 0);
  // Array form: slots addressed by index, each holding at most one entry.
  static PicAttributeTable *createArray(int slots);
  ~PicAttributeTable();
  PicAttributeTable(const PicAttributeTable &) = delete;
  PicAttributeTable &operator=(const PicAttributeTable &) = delete;

  // Inserts or replaces; null data gives a zero-filled block. 1 on success, 0 when the entry
  // could not be made (invalid type or count, no memory): the table is then unchanged.
  int set(const char *name, int dataType, int count, const void *data);
  void unset(const char *name);
  void *get(const char *name, int *dataType, int *count) const;
  int count() const { return entryCount_; }
  void clear();
  void forEach(void *user, PicAttributeVisitor visitor) const;
  void copyFrom(const PicAttributeTable &other);

  // Array form. getAt hands out the table's own name through nameOut.
  void setAt(int index, const char *name, int dataType, int count, const void *data);
  void *getAt(int index, const char **nameOut, int *dataType, int *count) const;
  void copyAtFrom(const PicAttributeTable &other);

  int bucketCount() const { return bucketCount_; }

private:
  PicAttributeTable(int slots, bool arrayForm);
  int bucketOf(const char *name) const;

  int entryCount_ = 0;
  int bucketCount_ = 0;
  PicAttribute **buckets_ = nullptr;
};

// Every entry of source set into target.
void picAttributesCopy(const PicAttributeTable *source, PicAttributeTable *target);
