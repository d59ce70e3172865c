// One idle task of a view, identified by its (callback, data) pair.
#ifndef SCN_IDLE_TASK_H
#define SCN_IDLE_TASK_H

// A task's work: answers KEL_RESULT_WAIT when it had nothing to do, anything else when it
// worked.
typedef int (*ScnIdleCallback)(void* data);

struct ScnIdleTask {
  enum {
    INACTIVE = 0,  // deleted at the end of the next run
    ONCE = 1,      // runs once
    UNTIL_INPUT = 2, // runs on every idle pass until the next button or key press on the element
    ALWAYS = 3     // runs on every idle pass until removed
  };
  ScnIdleCallback callback;
  void* data;
  int mode;
  bool started; // has run at least once
};

#endif
