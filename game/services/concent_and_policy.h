#pragma once
// The consent panel: asks once whether adverts may be personalised, stores the answer as "ConsentSet" (1 yes,
// 0 no) and starts the ads facade. At every later start the stored answer starts the facade and the panel
// stays hidden. A second panel shows what the policy says about adverts.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class ConcentAndPolicy : public Behaviour {
public:
    ObjectRef consentPanel; // the question, with yes, no and "about" buttons
    ObjectRef privacyPanel; // what the policy says about adverts, with an OK button

    void start() override;

    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

    static void describe(TypeInfo<ConcentAndPolicy>& t);

private:
    void answer(int consent);
};

} // namespace th
