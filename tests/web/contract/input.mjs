// What the contract's driver in the page asks of the outside: real input
// through Chromium's input pipeline (the DevTools protocol's Input domain, as
// a mouse, a touch screen and a keyboard give it), screenshots, and what
// Chromium's accessibility tree says of an element.

// The DevTools protocol's mouse buttons, with their bits in `buttons`.
const BITS = {left: 1, right: 2, middle: 4, back: 8, forward: 16};

export class Input {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.buttons = 0;
    this.x = 0;
    this.y = 0;
  }

  async answer(request) {
    switch (request.op) {
      case 'settle':
        return '';
      case 'mouse':
        return this.mouse(request);
      case 'move':
        return this.moveTo(request.x, request.y);
      case 'touch':
        return this.touch(request.points);
      case 'key':
        return this.page.keyboard.press(request.key);
      case 'screenshot':
        return (await this.page.screenshot({clip: request.clip, type: 'png'})).toString('base64');
      case 'accessible':
        return this.accessible(request.element);
    }
    throw new Error(`no such request: ${JSON.stringify(request)}`);
  }

  moveTo(x, y) {
    this.x = x;
    this.y = y;
    return this.cdp.send('Input.dispatchMouseEvent',
                         {type: 'mouseMoved', x, y, buttons: this.buttons, button: 'none'});
  }

  // The pointer goes to the point, then the button goes down or up there; a
  // release "outside" comes with the pointer just above the viewport.
  async mouse({action, button, count, outside, x, y}) {
    if (outside) {
      x = this.x;
      y = -5;
    }
    await this.moveTo(x, y);
    if (action === 'press') this.buttons |= BITS[button];
    else this.buttons &= ~BITS[button];
    await this.cdp.send('Input.dispatchMouseEvent', {
      type: action === 'press' ? 'mousePressed' : 'mouseReleased',
      x, y, button, buttons: this.buttons, clickCount: count,
    });
  }

  // One finger: down at the first point, through the others, lifted at the last.
  async touch(points) {
    const finger = ({x, y}) => [{x, y, id: 1, radiusX: 1, radiusY: 1, force: 1}];
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: finger(points[0])});
    const last = points[points.length - 1];
    if (points.length > 1) {
      const first = points[0];
      const middle = {x: (first.x + last.x) / 2, y: (first.y + last.y) / 2};
      for (const p of [middle, last]) {
        await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: finger(p)});
      }
    }
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  // The element's node in the accessibility tree, or where that is only a
  // container of no role (a label's text, the check box's label), the first
  // node beneath it that has one: what a screen reader reads there. As
  // "role\nname".
  async accessible(element) {
    const {root} = await this.cdp.send('DOM.getDocument', {depth: 0});
    const {nodeId} = await this.cdp.send('DOM.querySelector',
                                         {nodeId: root.nodeId, selector: `[data-control="${element}"]`});
    const {node} = await this.cdp.send('DOM.describeNode', {nodeId});
    const {nodes} = await this.cdp.send('Accessibility.getFullAXTree', {});
    const byId = new Map(nodes.map((n) => [n.nodeId, n]));
    const own = nodes.find((n) => n.backendDOMNodeId === node.backendNodeId);
    if (!own) return 'none\n';
    const container = (n) => n.ignored || ['generic', 'LabelText', 'none'].includes(n.role?.value);
    const read = (n) => {
      if (!container(n)) return n;
      for (const id of n.childIds || []) {
        const found = byId.has(id) && read(byId.get(id));
        if (found) return found;
      }
      return null;
    };
    const shown = read(own) || own;
    return `${shown.role?.value ?? 'none'}\n${shown.name?.value ?? ''}`;
  }
}
