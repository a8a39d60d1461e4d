#pragma once

class CArboDB;

// Changes made to a copy of the generated project before a benchmark run
// (untimed), so that a tool finds something to change.
class ProjectEdits
{
  public:
    // The generator puts the husband first in every two-principal event:
    // every fifth of them gets its principals swapped, so that Make P1 Male
    // has wives first to put back. The events swapped.
    static long swapSomePrincipals(CArboDB& db);
};
