// The post the next calendar shows highlighted: set by whoever saves a post, read once.

export interface FocusCalendrier {
  id: string;
  date: string | null;
}

let enAttente: FocusCalendrier | null = null;

export function montrerDansCalendrier(id: string, date: string | null): void {
  enAttente = { id, date };
}

/** The pending focus, cleared as it is read. */
export function prendreFocus(): FocusCalendrier | null {
  const focus = enAttente;
  enAttente = null;
  return focus;
}
