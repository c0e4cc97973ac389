#pragma once

#include <QMdiArea>

#include "admin/AdminScreens.h"
#include "core/ScreenSwitcher.h"
#include "customers/CustomerScreens.h"
#include "finance/FinanceScreens.h"
#include "masters/MasterScreens.h"
#include "sales/SalesScreens.h"
#include "time/TimeScreens.h"

// Header only: the benchmarks link every subsystem, the generator does not.
namespace bench {

// Every screen of the main window registered as the program registers them
// at its start, opening in an area of the main window's size, for as long as
// this lives.
class EveryScreen {
public:
    EveryScreen()
    {
        admin::RegisterScreens();
        masters::RegisterScreens();
        customers::RegisterScreens();
        finance::RegisterScreens();
        sales::RegisterScreens();
        worktime::RegisterScreens();
        area_.resize(1280, 960);
        area_.show();
        core::SetScreenArea(&area_);
    }
    ~EveryScreen() { core::SetScreenArea(nullptr); }
    EveryScreen(const EveryScreen&) = delete;
    EveryScreen& operator=(const EveryScreen&) = delete;

private:
    QMdiArea area_;
};

} // namespace bench
