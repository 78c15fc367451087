// JavaScript the game's WebAssembly calls. SDL's audio reaches
// autoResumeAudioContext and dynCall from inline JavaScript, which the linker
// cannot see; naming them here keeps them in the page (the first touch, click
// or key then resumes the page's sound).
mergeInto(LibraryManager.library, {
  upshift_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  upshift_keep_audio_helpers: function () {},
});
