/* A weston module that gives a compositor without input devices (the
 * headless backend) one seat with a keyboard and a pointer, driven by lines
 * written to a FIFO. Without a seat weston activates no window and no client
 * ever gets the keyboard focus, so a toolkit's notion of the active window
 * could not be tested at all.
 *
 * Lines, one command each (codes are Linux evdev codes, <linux/input.h>):
 *   key CODE 1|0        press or release a key
 *   motion X Y          move the pointer to global coordinates
 *   motion-focused X Y  move it to a point of the toplevel with the keyboard
 *                       focus, in its surface's coordinates; a negative X or
 *                       Y counts back from the right or bottom edge
 *   button CODE 1|0     press or release a pointer button
 *   close               ask the toplevel with the keyboard focus to close,
 *                       as a task bar's close entry does
 *   where               write that toplevel's place and size, in logical
 *                       pixels, to weston's log:
 *                       "wayland-seat: toplevel at X,Y size WxH"
 * scripts/with-wayland.sh builds it against libweston-10 and loads it with
 * weston --modules=/abs/path/wayland-seat.so, the FIFO's path in
 * SERIE_WAYLAND_INPUT. */
#include <errno.h>
#include <fcntl.h>
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-server.h>

/* Exported by libweston for its backends, not declared in its public
 * headers. */
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec, const char* name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
int weston_seat_init_pointer(struct weston_seat* seat);
void weston_seat_release(struct weston_seat* seat);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
    enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_motion_absolute(
    struct weston_seat* seat, const struct timespec* time, double x, double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
    enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);

struct input_seat {
    struct weston_seat seat;
    int fd;
    struct wl_event_source* source;
    struct wl_listener destroy;
    char pending[512];
    size_t length;
};

static struct weston_surface* focused_toplevel(struct input_seat* input)
{
    struct weston_keyboard* keyboard = input->seat.keyboard_state;
    if (keyboard == NULL || keyboard->focus == NULL)
        return NULL;
    struct weston_surface* surface = weston_surface_get_main_surface(keyboard->focus);
    return weston_surface_is_desktop_surface(surface) ? surface : NULL;
}

static struct weston_view* first_view(struct weston_surface* surface)
{
    if (surface == NULL || wl_list_empty(&surface->views))
        return NULL;
    struct weston_view* view = wl_container_of(surface->views.next, view, surface_link);
    return view;
}

static void log_focused_place(struct input_seat* input)
{
    struct weston_surface* surface = focused_toplevel(input);
    struct weston_view* view = first_view(surface);
    if (view == NULL)
        return;
    float x, y;
    weston_view_to_global_float(view, 0, 0, &x, &y);
    weston_log("wayland-seat: toplevel at %d,%d size %dx%d\n", (int)x, (int)y, surface->width,
        surface->height);
}

static void move_to_focused(
    struct input_seat* input, const struct timespec* now, double x, double y)
{
    struct weston_surface* surface = focused_toplevel(input);
    struct weston_view* view = first_view(surface);
    if (view == NULL)
        return;
    float global_x, global_y;
    weston_view_to_global_float(view, (float)(x < 0 ? surface->width + x : x),
        (float)(y < 0 ? surface->height + y : y), &global_x, &global_y);
    notify_motion_absolute(&input->seat, now, global_x, global_y);
    notify_pointer_frame(&input->seat);
}

static void run_command(struct input_seat* input, const char* line)
{
    struct timespec now;
    weston_compositor_get_time(&now);
    unsigned code, down;
    double x, y;
    if (sscanf(line, "key %u %u", &code, &down) == 2) {
        notify_key(&input->seat, &now, code,
            down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
            STATE_UPDATE_AUTOMATIC);
    } else if (sscanf(line, "motion-focused %lf %lf", &x, &y) == 2) {
        move_to_focused(input, &now, x, y);
    } else if (sscanf(line, "motion %lf %lf", &x, &y) == 2) {
        notify_motion_absolute(&input->seat, &now, x, y);
        notify_pointer_frame(&input->seat);
    } else if (sscanf(line, "button %u %u", &code, &down) == 2) {
        notify_button(&input->seat, &now, (int32_t)code,
            down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(&input->seat);
    } else if (strcmp(line, "close") == 0) {
        struct weston_surface* surface = focused_toplevel(input);
        if (surface != NULL)
            weston_desktop_surface_close(weston_surface_get_desktop_surface(surface));
    } else if (strcmp(line, "where") == 0) {
        log_focused_place(input);
    } else if (line[0] != '\0') {
        weston_log("wayland-seat: unknown command '%s'\n", line);
    }
}

static int on_readable(int fd, uint32_t mask, void* data)
{
    (void)mask;
    struct input_seat* input = data;
    for (;;) {
        const ssize_t got
            = read(fd, input->pending + input->length, sizeof input->pending - 1 - input->length);
        if (got <= 0)
            break;
        input->length += (size_t)got;
        char* start = input->pending;
        char* end;
        while ((end = memchr(start, '\n', input->length - (size_t)(start - input->pending)))) {
            *end = '\0';
            run_command(input, start);
            start = end + 1;
        }
        input->length -= (size_t)(start - input->pending);
        memmove(input->pending, start, input->length);
        if (input->length == sizeof input->pending - 1)
            input->length = 0; /* a line this long is no command */
    }
    return 0;
}

static void on_compositor_destroy(struct wl_listener* listener, void* data)
{
    (void)data;
    struct input_seat* input = wl_container_of(listener, input, destroy);
    wl_event_source_remove(input->source);
    close(input->fd);
    weston_seat_release(&input->seat);
    free(input);
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[])
{
    (void)argc;
    (void)argv;
    const char* path = getenv("SERIE_WAYLAND_INPUT");
    if (path == NULL) {
        weston_log("wayland-seat: SERIE_WAYLAND_INPUT is not set\n");
        return -1;
    }
    struct input_seat* input = calloc(1, sizeof *input);
    if (input == NULL)
        return -1;
    /* Opened for writing too, so that the FIFO never reads as ended while no
     * writer has it open. */
    input->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (input->fd < 0) {
        weston_log("wayland-seat: %s: %s\n", path, strerror(errno));
        free(input);
        return -1;
    }
    weston_seat_init(&input->seat, compositor, "default");
    weston_seat_init_pointer(&input->seat);
    if (weston_seat_init_keyboard(&input->seat, NULL) < 0) {
        weston_seat_release(&input->seat);
        close(input->fd);
        free(input);
        return -1;
    }
    input->source = wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display),
        input->fd, WL_EVENT_READABLE, on_readable, input);
    input->destroy.notify = on_compositor_destroy;
    weston_compositor_add_destroy_listener_once(compositor, &input->destroy, on_compositor_destroy);
    return 0;
}
