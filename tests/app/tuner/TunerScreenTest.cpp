// The tuner screen on the virtual clock: what it shows for a plucked string, its
// microphone life cycle, the reference tones and the settings panel.
#include "TunerFixture.hpp"

#include "app/detection/Signals.hpp"
#include "screeens/tunerScreen/HZView.hpp"
#include "screeens/tunerScreen/NoteSndView.hpp"
#include "screeens/tunerScreen/NoteView.hpp"
#include "screeens/tunerScreen/NotesListView.hpp"
#include "screeens/tunerScreen/TunnerGuitView.hpp"
#include "view/MLabel.hpp"

TEST_F(TunerFixture, ShowsAPluckedString) {
    micHears(sig::pluck(44100 * 3, 22050, 110.0));
    openTuner(2000);
    ASSERT_TRUE(tuner->guitView());
    shot("tuner-guitar-a2");
    EXPECT_EQ(tuner->guitView()->labelHZ()->text().substr(0, 5), "HZ 11");
}
TEST_F(TunerFixture, Debug) {
    openTuner(2000);
    auto v = tuner->guitView();
    printf("screen %g %g view %g %g expl %g %g vis %g %g content %g %g\n", tuner->actualWidth(), tuner->actualHeight(),
           v->actualWidth(), v->actualHeight(), v->explicitWidth(), v->explicitHeight(), v->viewPort()->visibleWidth(),
           v->viewPort()->visibleHeight(), v->content()->actualWidth(), v->content()->actualHeight());
}
