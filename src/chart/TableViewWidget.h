#pragma once

#include "noriExport.h"

#include <QMainWindow>
#include <QPointer>

#include <vtkSmartPointer.h>

class vtkQtTableView;
class vtkTable;

namespace nori
{

// A main window that shows a vtkTable as a spreadsheet beside the host's charts. Multi-component
// columns are split into one column per component. Hidden after construction; the host shows it
// with SetVisible(true). The table is not owned: the caller keeps it alive while it is shown.
class NORI_EXPORT TableViewWidget : public QMainWindow
{
  Q_OBJECT

public:
  // A hidden window with an empty table view; PARENT may be null.
  explicit TableViewWidget(QMainWindow* parent = nullptr);
  virtual ~TableViewWidget();

  TableViewWidget(const TableViewWidget&) = delete;
  TableViewWidget& operator=(const TableViewWidget&) = delete;

  // Adds TABLE as one more representation (earlier ones stay); a null table is ignored.
  void SetInputTable(vtkTable* table);
  // Replaces whatever the view showed by TABLE; a null table is ignored.
  void RefreshTableData(vtkTable* table);
  // Makes the view read the remembered table again after its content changed.
  void UpdataTable();
  // Shows or hides the window.
  void SetVisible(bool visible);
  // Makes PARENT the window's Qt parent.
  void SetWidgetParent(QMainWindow* parent);

  // Each smart pointer holds its own reference.
  vtkSmartPointer<vtkQtTableView> GetInnerTableView();
  // This window, as a guarded pointer that becomes null when it is destroyed.
  QPointer<QMainWindow> GetInnerWidget();
  // Empty before the first table arrives.
  vtkSmartPointer<vtkTable> GetInputTable();

private:
  void initTableView();
  void initTableWidget();

  vtkTable* inputTable;
  vtkQtTableView* tableView;
};

} // namespace nori
