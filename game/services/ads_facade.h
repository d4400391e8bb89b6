#pragma once
// What the game asks of the ads facade. The facade object (it lives in the first scene and survives scene
// changes) registers itself here while it exists; callers skip the step when there is none.
namespace th {

class AdsFacade {
public:
    virtual ~AdsFacade() = default;
    virtual void HideBanner() = 0;
    virtual void showBanner() = 0;
    virtual void ShowInterstitial() = 0;
};

// Null while no ads facade exists
AdsFacade* ads_facade();
void set_ads_facade(AdsFacade* facade);

} // namespace th
