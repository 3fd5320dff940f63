#pragma once
// The C++ classes of the controls that dialogs use (StdCtrls, Buttons,
// ExtCtrls, Mask, ComCtrls, CheckLst, ValEdit, DB, DBCtrls, DBGrids), made
// known to the catalog's factories, so that reading a form file makes a
// TButton as a vcl::TButton, a TDBGrid as a vcl::TDBGrid, and so on.

namespace vcl {

// Registers the factories once; later calls do nothing. Constructing any
// control or form calls it.
void RegisterStandardControls();

}  // namespace vcl
