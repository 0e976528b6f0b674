#pragma once

class TDataSet;

/// Ends a change the user left open in a grid before a function writes around
/// it: a row being edited is posted (a refusal throws, so the function stops
/// with the user's values kept), a new row nobody typed into is dropped.
void PostPendingEdit(TDataSet& dataSet);
