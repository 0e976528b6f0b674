#pragma once

#include "common/TDateRange.h"

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QToolButton;
class TIniFile;
class TRadioGroup;

/// A panel for picking a date range: two date fields, typed or snapped to a
/// whole day, week, month or year around today and stepped one such period
/// back or forward. The host reads D1/D2/DX when it acts and may also receive
/// every change through Feedback.
///
/// Every completed change "publishes" the range once Run() has switched
/// ImmediatePost on: Feedback gets DX unless both dates equal those published
/// last. The frame shows no messages: dates outside AllowedRng are pulled to
/// its nearest end, an end before the start moves the other date.
class TFrameDateRangeSel : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameDateRangeSel(QWidget* parent = nullptr);

    TDateRangeSelFeedback Feedback;
    bool ImmediatePost = false;
    TDateRange LastPosted;
    /// Set by the host before Run; a null end means 1 January 1900 / 31 December 2100.
    TDateRange AllowedRng;

    /// Prepares the frame each time the host shows it: limits, today for an
    /// empty first date, the period snapped around D1, one publication.
    void Run();

    /// The first date; null before anything was set.
    QDate D1() const;
    QDate D2() const;
    /// Setting a date behaves as the user typing it.
    void setD1(const QDate& date);
    void setD2(const QDate& date);
    /// D1 at 00:00:00 and D2 at 23:59:59.
    TDateRange DX() const;

    /// Lets a host put saved dates into the fields before Run without any
    /// handler running; Run attaches the handlers again.
    void DetachDateHandlers() { m_dateHandlers = false; }

    /// Stores / restores the dates, unit and range in the section named after the parent widget.
    void WriteINI(TIniFile& ini) const;
    void ReadINI(TIniFile& ini);

    // The frame's handlers, public so hosts and tests can run them as the controls do.
    enum class TSender
    {
        None,
        Unit,
        Range,
    };
    void gbChange(TSender sender);
    void bDecClick() { step(-1); }
    void bIncClick() { step(1); }
    void bZeroClick();
    void bGoClick() { publish(); }
    void de1PropertiesChange();
    void de2PropertiesChange();

    TRadioGroup* gbUnit() const { return m_gbUnit; }
    TRadioGroup* gbRange() const { return m_gbRange; }

private:
    void step(int direction);
    void publish();
    void assignBoth(const QDate& first, const QDate& last);
    void showWeekDay(QLabel* label, const QDate& date);
    void showDayCount();
    QString sectionName() const;

    QDateEdit* m_de1;
    QDateEdit* m_de2;
    QCheckBox* m_cbSynchro;
    QLabel* m_lWD1;
    QLabel* m_lWD2;
    QLabel* m_lCnt;
    TRadioGroup* m_gbUnit;
    TRadioGroup* m_gbRange;
    bool changing = false;
    bool m_dateHandlers = true;
    bool m_hasD1 = false;
    bool m_hasD2 = false;
};
