#pragma once

#include <QtGlobal>

class QWidget;
class TDM;

/// The login step of the start-up sequence. With no operator in the database
/// it asks for the first administrator (TFormFirstAdmin); otherwise it shows
/// the login window titled "Logowanie do programu Brenvik S" with the
/// remembered login. On success it fills dm.LoggedUser from the `Operator`
/// table and returns the operator's ID; on cancel it returns 0 and leaves
/// dm.LoggedUser.Login as it was (the data module writes it back unchanged).
/// Database errors outside the login check itself are thrown.
qlonglong LoginAtStartUp(TDM& dm, QWidget* parent = nullptr);
