#include "PastCountDialog.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string_view>
#include <utility>
#include <vector>

#include "WholeTableIds.h"
#include "journal/JournalFiles.h"
#include "journal/JournalText.h"
#include "journal/PastCount.h"
#include "win/ErrorBox.h"
#include "win/Form.h"
#include "win/UniqueHandle.h"
#include "win/WinText.h"

namespace zandor {
namespace {

using namespace ids;

constexpr win::ControlSpec kControls[] = {
    {kLbDay, WC_STATICW, 0, 0, L"День", 8, 8, 0, 13},
    {kLstDay, WC_LISTBOXW, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, L"", 8, 24, 90, 220},
    {kLbMark, WC_STATICW, 0, 0, L"Отметка", 106, 8, 0, 13},
    {kLvMarks, WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE,
     L"", 106, 24, 420, 220},
    {kLbReading, WC_STATICW, 0, 0, L"", 8, 257, 0, 13},
    {IDOK, WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, L"Открыть", 370, 252, 75, 23},
    {IDCANCEL, WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0, L"Отмена", 451, 252, 75, 23},
};

constexpr win::FormSpec kForm = {
    kPastCountClass, L"Прошлый счёт", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, 534, 283,
    CLR_INVALID,     kControls,
};

struct Column {
  const wchar_t* title;
  int width;  // 96-DPI pixels
};
constexpr Column kColumns[] = {
    {L"Время", 60}, {L"Отметка", 130}, {L"Режим", 50}, {L"Рыба", 80}, {L"Ник", 96}};

constexpr UINT kWmRead = WM_APP + 1;  // a read has ended; wParam: its number
constexpr wchar_t kReading[] = L"Читаю журнал…";

// One read of the journal on a thread of its own, which fills in its result.
struct ReadJob {
  HWND window = nullptr;
  WPARAM number = 0;
  std::stop_source stop;
  std::function<void(ReadJob&)> work;
  std::optional<std::vector<journal::Entry>> marks;
  std::optional<journal::Replay> count;
  std::string error;  // UTF-8, when the work threw
};

DWORD WINAPI ReadThread(void* param) {
  const std::unique_ptr<std::shared_ptr<ReadJob>> job(static_cast<std::shared_ptr<ReadJob>*>(param));
  ReadJob& read = **job;
  try {
    read.work(read);
  } catch (const std::exception& error) {
    read.error = error.what();
  }
  PostMessageW(read.window, kWmRead, read.number, 0);
  return 0;
}

// The read under way, at most one: a new one stops the one before. The
// thread shares the job, so the job outlives it whatever becomes of the
// dialog; the dialog waits for the thread before it goes.
class TReader {
 public:
  TReader() = default;
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;
  ~TReader() { Stop(); }

  void Start(HWND window, std::function<void(ReadJob&)> work) {
    Stop();
    job_ = std::make_shared<ReadJob>();
    job_->window = window;
    job_->number = ++number_;
    job_->work = std::move(work);
    auto* shared = new std::shared_ptr<ReadJob>(job_);
    thread_.reset(CreateThread(nullptr, 0, ReadThread, shared, 0, nullptr));
    if (!thread_) {
      delete shared;
      job_.reset();
      throw std::runtime_error("Не могу начать чтение журнала");
    }
  }
  // Asks the read under way to stop, and waits for it: a piece at most.
  void Stop() {
    if (!thread_) return;
    job_->stop.request_stop();
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
    job_.reset();
  }
  bool Reading() const { return job_ != nullptr; }
  // The read that ended with message `number`; nothing for one stopped or
  // taken over by another.
  std::shared_ptr<ReadJob> Ended(WPARAM number) {
    if (!job_ || job_->number != number) return nullptr;
    WaitForSingleObject(thread_.get(), INFINITE);  // it has posted: its end is near
    thread_.reset();
    return std::move(job_);
  }

 private:
  std::shared_ptr<ReadJob> job_;
  win::UniqueKernelHandle thread_;
  WPARAM number_ = 0;
};

class PastCountDialog : public win::Form {
 public:
  explicit PastCountDialog(std::vector<journal::DayFile> days) : Form(kForm), days_(std::move(days)) {}
  void Create(HWND owner) { Form::Create(owner); }

  std::optional<PastCount> result;

 private:
  void FormCreate() override;
  void OnCommand(int id, int code) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  void LbDayChange();
  void BtOpenClick();
  void BtCancelClick();
  void MarksRead(const std::vector<journal::Entry>& marks);
  void CountRead(journal::Replay& replay);
  void ReadEnded(WPARAM number);
  int ChosenDay() const { return static_cast<int>(SendMessageW(Control(kLstDay), LB_GETCURSEL, 0, 0)); }

  JournalFolder folder_;
  std::vector<journal::DayFile> days_;
  std::vector<std::wstring> marks_;  // the chosen day's, in order: "20:14:03 Очистить"
  bool countRead_ = false;           // the read under way is the count's, not the marks'
  std::wstring countName_;           // of the count being read
  TReader reader_;
};

void PastCountDialog::FormCreate() {
  const HWND list = Control(kLvMarks);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  int index = 0;
  for (const Column& c : kColumns) {
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH};
    column.cx = Scale(c.width);
    column.pszText = const_cast<wchar_t*>(c.title);
    ListView_InsertColumn(list, index++, &column);
  }
  for (const journal::DayFile& day : days_) {
    const std::wstring title = win::FromUtf8(journal::DayTitle(day));
    SendMessageW(Control(kLstDay), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
  }
  SendMessageW(Control(kLstDay), LB_SETCURSEL, 0, 0);

  // In the middle of the window it belongs to.
  RECT owner{}, frame{};
  GetWindowRect(GetWindow(Handle(), GW_OWNER), &owner);
  GetWindowRect(Handle(), &frame);
  SetWindowPos(Handle(), nullptr, (owner.left + owner.right - (frame.right - frame.left)) / 2,
               (owner.top + owner.bottom - (frame.bottom - frame.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  LbDayChange();
}

// The chosen day's marks, read on the reader's thread: a day may be tens of
// megabytes, and the feed is read on this one.
void PastCountDialog::LbDayChange() {
  ListView_DeleteAllItems(Control(kLvMarks));
  marks_.clear();
  reader_.Stop();
  const int day = ChosenDay();
  if (day < 0) return;
  SetControlText(kLbReading, kReading);
  countRead_ = false;
  reader_.Start(Handle(), [folder = folder_, day = days_[static_cast<size_t>(day)]](ReadJob& job) {
    job.marks = journal::ReadMarks(folder, day, job.stop.get_token());
  });
}

// The chosen day's marks, the one offered first selected.
void PastCountDialog::MarksRead(const std::vector<journal::Entry>& marks) {
  const HWND list = Control(kLvMarks);
  for (const journal::Entry& entry : marks) {
    const journal::Mark& mark = *entry.mark;
    std::wstring cells[] = {win::FromUtf8(journal::TimeText(entry.time)),
                            win::FromCp1251(journal::MarkKindText(mark.kind)), win::FromUtf8(mark.mode),
                            win::FromCp1251(mark.fish), win::FromCp1251(mark.nick)};
    LVITEMW item{LVIF_TEXT};
    item.iItem = static_cast<int>(marks_.size());
    item.pszText = cells[0].data();
    ListView_InsertItem(list, &item);
    for (int i = 1; i < 5; ++i) ListView_SetItemText(list, item.iItem, i, cells[i].data());
    marks_.push_back(cells[0] + L" " + cells[1]);
  }
  const int offered = journal::MarkToOffer(marks) - 1;
  if (offered < 0) return;
  ListView_SetItemState(list, offered, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, offered, FALSE);
}

// The count from the chosen mark to its end, read in one pass on the
// reader's thread: the chosen day's file, then the same copy's next days
// while each goes on with the count (past midnight). Esc stops it.
void PastCountDialog::BtOpenClick() {
  const int day = ChosenDay();
  const int mark = ListView_GetNextItem(Control(kLvMarks), -1, LVNI_SELECTED);
  if (day < 0 || mark < 0) return;
  SetControlText(kLbReading, kReading);
  countRead_ = true;
  countName_ = win::FromUtf8(journal::DayTitle(days_[static_cast<size_t>(day)])) + L", " +
               marks_[static_cast<size_t>(mark)];
  reader_.Start(Handle(), [folder = folder_, days = days_, day, mark](ReadJob& job) {
    job.count = journal::ReadCount(folder, days, static_cast<size_t>(day), mark + 1, job.stop.get_token());
  });
}

void PastCountDialog::CountRead(journal::Replay& replay) {
  result = PastCount{std::move(replay.table), countName_,
                     replay.malformedLines + static_cast<int64_t>(replay.skipped.size()), replay.lostLines};
  EndModal();
}

void PastCountDialog::ReadEnded(WPARAM number) {
  const std::shared_ptr<ReadJob> job = reader_.Ended(number);
  if (!job) return;
  SetControlText(kLbReading, L"");
  if (!job->error.empty()) throw std::runtime_error(job->error);
  if (job->marks) MarksRead(*job->marks);
  if (job->count) CountRead(*job->count);
}

// Esc stops the count being read; otherwise it closes the dialog.
void PastCountDialog::BtCancelClick() {
  if (reader_.Reading() && countRead_) {
    reader_.Stop();
    SetControlText(kLbReading, L"");
    return;
  }
  EndModal();
}

void PastCountDialog::OnCommand(int id, int code) {
  if (id == IDOK) BtOpenClick();
  if (id == IDCANCEL) BtCancelClick();
  if (id == kLstDay && code == LBN_SELCHANGE) LbDayChange();
}

LRESULT PastCountDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kWmRead) {
    ReadEnded(wParam);
    return 0;
  }
  if (msg == WM_CLOSE) {
    EndModal();
    return 0;
  }
  if (msg == WM_NOTIFY) {
    const auto& header = *reinterpret_cast<NMHDR*>(lParam);
    if (header.idFrom == static_cast<UINT_PTR>(kLvMarks) && header.code == NM_DBLCLK &&
        reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem >= 0) {
      BtOpenClick();
    }
    return 0;
  }
  return Form::OnMessage(msg, wParam, lParam);
}

}  // namespace

std::optional<PastCount> ChoosePastCount(HWND owner) {
  const JournalFolder folder;
  std::vector<journal::DayFile> days = journal::DaysIn(folder);
  if (days.empty()) {
    win::ShowMessage(owner, L"Журнала ещё нет: в папке \"Журнал\" рядом с Zandor.exe нет ни одного дня.");
    return std::nullopt;
  }
  PastCountDialog form(std::move(days));
  form.Create(owner);
  form.ShowModal();
  return std::move(form.result);
}

}  // namespace zandor
