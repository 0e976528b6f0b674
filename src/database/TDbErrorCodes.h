#pragma once

/// The client library's and the server's error numbers the program tells
/// apart (errmsg.h, mysqld_error.h).
namespace TDbErrorCode {

constexpr unsigned int DiskFull = 1021;
constexpr unsigned int ErrorOnWrite = 1026;
constexpr unsigned int GotError = 1030;
constexpr unsigned int DbAccessDenied = 1044;
constexpr unsigned int AccessDenied = 1045;
constexpr unsigned int BadDatabase = 1049;
constexpr unsigned int TableFull = 1114;
constexpr unsigned int TableAccessDenied = 1142;
constexpr unsigned int SpecificAccessDenied = 1227;
constexpr unsigned int RoutineAccessDenied = 1370;
constexpr unsigned int NoSuperWithBinlog = 1419;
/// SIGNAL SQLSTATE '45000' of a trigger or routine.
constexpr unsigned int Signal = 1644;
constexpr unsigned int ConnectionError = 2002;
constexpr unsigned int ConnHostError = 2003;
constexpr unsigned int UnknownHost = 2005;
constexpr unsigned int ServerGone = 2006;
constexpr unsigned int ServerLost = 2013;

} // namespace TDbErrorCode
