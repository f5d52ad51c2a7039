// The services as orvane starts them, on their fixed ports 5002 and 5555.
#pragma once
#include <chrono>

// True when the service on the loopback port answers the request with 200.
bool answers_on(int port, const char* target);

// Waits until trackd (5002, /moon) and passd (5555, /moonpasses) both answer;
// false when they do not within the time given.
bool station_services_answer(std::chrono::seconds timeout);
