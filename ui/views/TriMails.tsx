// The automatic mail sorting: the background worker that the main screen mounts, and the sorting
// panel, banner and count that the mails page places.
import { useEffect, useState } from "react";
import { useContexte } from "../kit";
import { passeTri } from "./triMails/passe";

export const EVENEMENT_TRI = "vestrio-tri-mails";
export const PERIODE_TRI_MS = 300_000;

/** Asks the automatic sorting to run a pass now. */
export function trierMaintenant(): void {
  window.dispatchEvent(new Event(EVENEMENT_TRI));
}

/** Sorts the open firm's new mail on mounting, every 300 s, on demand and when the firm changes. */
export function TriAutoMails() {
  const { entreprise, session } = useContexte();
  const [tic, setTic] = useState(0);
  useEffect(() => {
    const avancer = () => setTic((n) => n + 1);
    const minuteur = setInterval(avancer, PERIODE_TRI_MS);
    window.addEventListener(EVENEMENT_TRI, avancer);
    return () => {
      clearInterval(minuteur);
      window.removeEventListener(EVENEMENT_TRI, avancer);
    };
  }, []);
  const id = entreprise?.id;
  const slug = entreprise?.slug;
  const moi = session?.user.id ?? null;
  useEffect(() => {
    if (id && slug) void passeTri({ id, slug }, moi);
  }, [id, slug, moi, tic]);
  return null;
}
