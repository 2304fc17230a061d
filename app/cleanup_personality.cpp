// The personality routine of clean-ups in the shipped 32-bit program. Under link-time
// optimisation, GCC gives the functions whose exception handling is only clean-ups (destructors
// run while an exception passes) the C runtime's personality routine, __gcc_personality_v0,
// where a build without it gives them the C++ one; the C one brings libgcc's unwind-c.o (1 KB of
// the program file). Both read the tables the compiler writes for those functions and run their
// clean-ups alike; the C++ one is what every other function of the program uses, so the C one
// hands over to it. Compiled without link-time optimisation (app/CMakeLists.txt): the calls to
// it appear only when the program's code is generated, too late for the optimiser to keep it.
#include <unwind.h>

#if defined(__SEH__) || defined(__USING_SJLJ_EXCEPTIONS__)
#error "for the DWARF unwinder of the 32-bit program only"
#endif

extern "C" _Unwind_Reason_Code __gxx_personality_v0(int version, _Unwind_Action actions,
                                                    _Unwind_Exception_Class exception_class,
                                                    _Unwind_Exception* exception, _Unwind_Context* context);

extern "C" _Unwind_Reason_Code __gcc_personality_v0(int version, _Unwind_Action actions,
                                                    _Unwind_Exception_Class exception_class,
                                                    _Unwind_Exception* exception, _Unwind_Context* context) {
  return __gxx_personality_v0(version, actions, exception_class, exception, context);
}
