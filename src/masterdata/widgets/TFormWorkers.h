#pragma once

#include <QMainWindow>

#include <memory>

class QAction;
class TDM;
class TDataGrid;
class TWorkerFunctions;

/// "Pracownicy": the grid over the data module's shared mtWorker, where workers
/// are added and edited row by row (the worker rules apply), with deleting a
/// worker who has no work entries, renumbering all workers, and export.
/// Made once at start-up and hidden when closed. An operator who may not write
/// gets the writing menu entries disabled (the dataset itself is read-only then).
class TFormWorkers : public QMainWindow
{
    Q_OBJECT

public:
    /// dm is borrowed and outlives the window.
    explicit TFormWorkers(TDM& dm, QWidget* parent = nullptr);
    ~TFormWorkers() override;

    TDataGrid* grid() const { return tvWorkers; }

    void bDelWorkerClick();
    void bRenumWorkersClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateRights();

    TDM& DM;
    std::unique_ptr<TWorkerFunctions> m_functions;
    TDataGrid* tvWorkers;
    QAction* bDelWorker = nullptr;
    QAction* bRenumWorkers = nullptr;
};
