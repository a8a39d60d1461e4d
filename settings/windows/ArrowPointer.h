#pragma once

// While alive, the screen's mouse pointer is the normal arrow; the previous
// pointer comes back when it ends. The program's modal boxes hold one for as
// long as they are up, so a busy pointer set by a tool does not hide them.
class ArrowPointer
{
  public:
    ArrowPointer();
    ~ArrowPointer();

    ArrowPointer(const ArrowPointer&) = delete;
    ArrowPointer& operator=(const ArrowPointer&) = delete;
};
