// KelgtkArea: the container that holds a dialog's controls (and the controls a control class
// maps into a canvas). The toolkit computes its own layout, so the container does not: each
// child is allocated exactly the rectangle the layout gave it, whatever the child's own
// minimum, and the container's natural size is the client size the layout asked for. When
// its allocation changes size (the user resized the dialog), it tells its owner before it
// places the children, so that the owner can lay the dialog out for the new size first.
#include "kelgtkint.h"

namespace
{

struct Place
{
  int x, y, width, height;
};

GQuark placeQuark()
{
  static GQuark q = g_quark_from_static_string("kel-area-place");
  return q;
}

} // namespace

struct KelgtkArea
{
  GtkFixed parent;
  int naturalWidth, naturalHeight;
  int lastWidth, lastHeight;
  bool allocating;
  KelgtkAreaResized onResize;
  gpointer onResizeData;
};

struct KelgtkAreaClass
{
  GtkFixedClass parentClass;
};

G_DEFINE_TYPE(KelgtkArea, kelgtk_area, GTK_TYPE_FIXED)

namespace
{

KelgtkArea* asArea(GtkWidget* w)
{
  return G_TYPE_CHECK_INSTANCE_TYPE(w, kelgtk_area_get_type()) ? reinterpret_cast<KelgtkArea*>(w) : nullptr;
}

void preferredWidth(GtkWidget* w, gint* minimum, gint* natural)
{
  KelgtkArea* a = asArea(w);
  *minimum = 1;
  *natural = a && a->naturalWidth > 1 ? a->naturalWidth : 1;
}

void preferredHeight(GtkWidget* w, gint* minimum, gint* natural)
{
  KelgtkArea* a = asArea(w);
  *minimum = 1;
  *natural = a && a->naturalHeight > 1 ? a->naturalHeight : 1;
}

struct AllocateChildren
{
  GtkAllocation area;
};

void allocateChild(GtkWidget* child, gpointer data)
{
  if (!gtk_widget_get_visible(child))
    return;
  const AllocateChildren* all = static_cast<const AllocateChildren*>(data);
  // GTK wants every child measured before it is allocated.
  GtkRequisition minimum;
  gtk_widget_get_preferred_size(child, &minimum, nullptr);
  const Place* p = static_cast<const Place*>(g_object_get_qdata(G_OBJECT(child), placeQuark()));
  // A control is never given less than GTK can draw it in: the theme's look is made compact
  // enough for the toolkit's measures, and a layout that gives less lets the control overlap.
  GtkAllocation a;
  a.x = all->area.x + (p ? p->x : 0);
  a.y = all->area.y + (p ? p->y : 0);
  a.width = p && p->width > minimum.width ? p->width : minimum.width;
  a.height = p && p->height > minimum.height ? p->height : minimum.height;
  gtk_widget_size_allocate(child, &a);
}

void sizeAllocate(GtkWidget* w, GtkAllocation* allocation)
{
  KelgtkArea* a = asArea(w);
  gtk_widget_set_allocation(w, allocation);
  if (a->lastWidth != allocation->width || a->lastHeight != allocation->height)
  {
    a->lastWidth = allocation->width;
    a->lastHeight = allocation->height;
    if (a->onResize)
    {
      a->allocating = true;
      a->onResize(w, allocation->width, allocation->height, a->onResizeData);
      a->allocating = false;
    }
  }
  AllocateChildren all{*allocation};
  gtk_container_forall(GTK_CONTAINER(w), allocateChild, &all);
}

} // namespace

static void kelgtk_area_class_init(KelgtkAreaClass* klass)
{
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
  widget->get_preferred_width = preferredWidth;
  widget->get_preferred_height = preferredHeight;
  widget->size_allocate = sizeAllocate;
}

static void kelgtk_area_init(KelgtkArea* a)
{
  a->naturalWidth = a->naturalHeight = 1;
  a->lastWidth = a->lastHeight = -1;
  a->allocating = false;
  a->onResize = nullptr;
  a->onResizeData = nullptr;
}

GtkWidget* kelgtkAreaNew(void)
{
  return GTK_WIDGET(g_object_new(kelgtk_area_get_type(), nullptr));
}

int kelgtkIsArea(GtkWidget* w)
{
  return w && asArea(w) ? 1 : 0;
}

void kelgtkAreaPut(GtkWidget* area, GtkWidget* child)
{
  if (area && child && asArea(area))
    gtk_fixed_put(GTK_FIXED(area), child, 0, 0);
}

void kelgtkAreaPlace(GtkWidget* child, int x, int y, int width, int height)
{
  if (!child)
    return;
  Place* p = static_cast<Place*>(g_object_get_qdata(G_OBJECT(child), placeQuark()));
  if (!p)
  {
    p = g_new0(Place, 1);
    g_object_set_qdata_full(G_OBJECT(child), placeQuark(), p, g_free);
  }
  else if (p->x == x && p->y == y && p->width == width && p->height == height)
    return;
  *p = Place{x, y, width, height};
  KelgtkArea* a = asArea(gtk_widget_get_parent(child));
  // Inside the area's own allocation the children are placed right after the owner's
  // layout; otherwise the area places them again at GTK's next layout pass.
  if (a && !a->allocating)
    gtk_widget_queue_allocate(GTK_WIDGET(a));
}

int kelgtkAreaGetPlace(GtkWidget* child, int* x, int* y, int* width, int* height)
{
  const Place* p = child ? static_cast<const Place*>(g_object_get_qdata(G_OBJECT(child), placeQuark())) : nullptr;
  if (!p)
    return 0;
  *x = p->x;
  *y = p->y;
  *width = p->width;
  *height = p->height;
  return 1;
}

void kelgtkAreaSetSize(GtkWidget* area, int width, int height)
{
  KelgtkArea* a = asArea(area);
  if (!a || (a->naturalWidth == width && a->naturalHeight == height))
    return;
  a->naturalWidth = width;
  a->naturalHeight = height;
  // The size the toolkit gives the dialog now counts as seen: the allocation that follows
  // from it is no resize by the user.
  a->lastWidth = width;
  a->lastHeight = height;
  if (!a->allocating)
    gtk_widget_queue_resize(area);
}

void kelgtkAreaGetSize(GtkWidget* area, int* width, int* height)
{
  KelgtkArea* a = asArea(area);
  *width = a ? a->naturalWidth : 0;
  *height = a ? a->naturalHeight : 0;
}

void kelgtkAreaOnResize(GtkWidget* area, KelgtkAreaResized fn, gpointer data)
{
  KelgtkArea* a = asArea(area);
  if (a)
  {
    a->onResize = fn;
    a->onResizeData = data;
  }
}
