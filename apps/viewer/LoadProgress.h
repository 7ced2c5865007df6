#pragma once
// Progress and cancelling of a file read in the viewer's worker thread.

#include <QObject>

#include <atomic>
#include <vector>

class vtkAlgorithm;
class vtkCallbackCommand;
class vtkObject;

namespace nori::viewer
{

// The progress of one file being read in a worker thread. The worker reports percentages (or
// has the VTK algorithms it runs report theirs); the window's progress bar listens to
// progressed(), which crosses to the GUI thread as a queued signal. cancel() asks the watched
// algorithms to abort at their next progress report.
class LoadProgress : public QObject
{
  Q_OBJECT
public:
  explicit LoadProgress(QObject* parent = nullptr);
  ~LoadProgress() override;

  // Forwards ALGORITHM's progress events; safe to call from the worker. The observer goes when
  // the algorithm dies or when this object does, whichever is first.
  void watch(vtkAlgorithm* algorithm);

  // Percent done, 0 to 100; any thread.
  void report(int percent);

  void cancel();
  bool cancelled() const { return this->Cancelled.load(); }

Q_SIGNALS:
  void progressed(int percent);

private:
  static void onProgress(vtkObject* caller, unsigned long event, void* self, void* data);
  std::atomic<bool> Cancelled{ false };
  vtkCallbackCommand* Callback;
  std::vector<vtkAlgorithm*> Watched;
};

} // namespace nori::viewer
