#pragma once
// One exchange with the local test server's account endpoints, encoded as the client encodes it:
// "<endpoint>?p=1&g=1&c=" + Base64(AES(gzip(body))), the reply decoded.
#include <string>

#include "support/TestServer.h"

// The decoded reply of the endpoint ("auth/create", ...) to the JSON body; "" when none came.
std::string AccountExchange(const TestServer& server, const std::string& endpoint, const std::string& body);
// The reply's status "s"; 999 when the reply is no JSON.
int AccountStatus(const std::string& reply);
