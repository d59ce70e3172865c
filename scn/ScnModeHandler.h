// Switches interaction handlers from the keyboard: each binding pairs a view key code with a
// handler, and pressing a bound key takes the handler this one attached last off the canvas and
// attaches the bound one. Handlers attached by others are left alone. The bindings belong to the
// mode handler; the bound handlers do not.
#ifndef SCN_MODE_HANDLER_H
#define SCN_MODE_HANDLER_H

#include "DsList.h"
#include "ScnHandler.h"

class ScnCanvas;

class ScnModeHandler : public ScnHandler {
public:
  explicit ScnModeHandler(ScnCanvas* canvas);
  ScnModeHandler(const ScnModeHandler&) = delete;
  ScnModeHandler& operator=(const ScnModeHandler&) = delete;
  // Deletes the bindings; the bound handlers stay as they are.
  ~ScnModeHandler() override;

  const char* className() const override; // "ModeHandler"
  // A press of a bound key selects its handler. The press is consumed only when it switched
  // handlers; other keys and every release go on to the older handlers.
  int keyboard(int key, int pressed, float x, float y) override;

  // False when the key is bound already (the first binding stays).
  bool addBinding(ScnHandler* handler, int key);
  // False when no binding has the key; true when its handler is (now) the current one.
  bool selectByKey(int key);
  ScnHandler* getCurrent() const;

private:
  struct Binding {
    ScnHandler* handler;
    int key;
  };
  const Binding* find(int key) const;

  ScnCanvas* canvas;
  ScnHandler* current;
  DsList<Binding*> bindings;
};

#endif
