#pragma once

#include "platform/jni/JniTypes.h"

// Native functions the platform shell calls on its own threads, under their JNI names. They are
// defined beside GameApplication, so every program that runs the game has them for the shell to
// find by name.
extern "C" {

// The network-change receiver. Note the inverted flag: true means the internet is gone.
void Java_com_varnholt_network_NetworkChangeReceiver_connectionState(JNIEnv* env, jobject receiver,
                                                                     jboolean disconnected);
void Java_com_varnholt_network_NetworkChangeReceiver_checkInternetRec(JNIEnv* env, jobject receiver,
                                                                      jboolean connected);

// The main activity, whose class path is LpIosBridge::MAIN_ACTIVITY_CLASS.
void Java_com_varnholt_kestrel_AppActivity_checkInternetCall(JNIEnv* env, jobject activity,
                                                             jboolean connected);
// A full-screen advertisement was clicked.
void Java_com_varnholt_kestrel_AppActivity_onFbAdsClick(JNIEnv* env, jobject activity);
}
