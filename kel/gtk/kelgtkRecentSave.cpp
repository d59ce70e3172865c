// The desktop's list of recent files written as a file chooser closes (KelgtkRecentSave).
//
// GTK's file chooser puts the files it accepts into the default GtkRecentManager, which writes
// its list (recently-used.xbel in the user's data folder) 250 ms later on the loop's thread with
// g_file_set_contents, and that fsyncs the file. A caller that has meanwhile started a run
// writing gigabytes meets that fsync waiting for the file system's journal (ext4 in ordered mode
// first flushes the data the run has written): the window froze for over half a second.
//
// The chooser cannot be kept from adding: it always adds to the default manager, and the manager
// marks itself for a write after every add whatever the settings (with recent files turned off
// it writes an empty list). Nor can the write leave the loop's thread: the manager is not
// thread-safe, and only its "changed" emission writes. So the write is made at once, before the
// caller starts any work, while the disk is as quiet as the user left it: when the chooser has
// closed, the loop runs until every add the chooser asked for has reached the manager, and the
// manager's "changed" is emitted then. The list, its entries and the chooser's Recent place
// stay GTK's own; the manager's timer, when it comes, finds nothing to write and reads the list
// back.
//
// When an add has reached the manager is not signalled. GTK first queries the file's type on a
// worker thread, holding a reference to the manager until its answer has been added on the loop;
// nothing else in GTK references the manager. The adds still on their way are therefore the
// references above those it had when the chooser was made. Adds do not follow responses one to
// one (the chooser may add on an Enter that gives no response, and then respond to the next
// without adding), so they are not counted from the responses.
#include "kelgtkint.h"

namespace
{

// How long the chooser's adds are waited for: GTK's query of a file's type takes milliseconds;
// past this the manager is left to write at its own time.
const guint kWaitMs = 2000;

bool acceptsFile(gint response)
{
  // The responses on which GTK's chooser dialog takes (and adds) the selection.
  return response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES ||
         response == GTK_RESPONSE_APPLY;
}

} // namespace

KelgtkRecentSave::KelgtkRecentSave(GtkWidget* chooserDialog)
  : dialog_(chooserDialog), manager_(gtk_recent_manager_get_default()), references_(references())
{
  g_object_add_weak_pointer(G_OBJECT(dialog_), reinterpret_cast<gpointer*>(&dialog_));
  // After the chooser dialog's own handler, which stops the emission when it refuses the choice.
  responseId_ = g_signal_connect(dialog_, "response", G_CALLBACK(responded), this);
}

KelgtkRecentSave::~KelgtkRecentSave()
{
  stopWatching();
}

void KelgtkRecentSave::stopWatching()
{
  if (!dialog_)
    return;
  g_signal_handler_disconnect(dialog_, responseId_);
  g_object_remove_weak_pointer(G_OBJECT(dialog_), reinterpret_cast<gpointer*>(&dialog_));
  dialog_ = nullptr;
}

unsigned KelgtkRecentSave::references() const
{
  return static_cast<unsigned>(g_atomic_int_get(&G_OBJECT(manager_)->ref_count));
}

void KelgtkRecentSave::responded(GtkDialog*, gint response, gpointer self)
{
  if (acceptsFile(response))
    static_cast<KelgtkRecentSave*>(self)->accepted_ = true;
}

void KelgtkRecentSave::finish()
{
  stopWatching();
  if (!accepted_)
    return;
  accepted_ = false;
  bool late = false;
  const guint timer = g_timeout_add(
    kWaitMs,
    [](gpointer late) -> gboolean {
      *static_cast<bool*>(late) = true;
      return G_SOURCE_REMOVE;
    },
    &late);
  struct Wait
  {
    const KelgtkRecentSave* self;
    const bool* late;
  } wait{this, &late};
  kelgtkRunUntil(
    [](void* p) {
      const Wait* w = static_cast<const Wait*>(p);
      return *w->late || w->self->references() <= w->self->references_ ? 1 : 0;
    },
    &wait, 0);
  if (late)
    return;
  g_source_remove(timer);
  g_signal_emit_by_name(manager_, "changed");
}
