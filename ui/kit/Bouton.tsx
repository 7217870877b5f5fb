import type { ButtonHTMLAttributes } from "react";
import { Icone } from "./Icone";

export interface ProprietesBouton extends ButtonHTMLAttributes<HTMLButtonElement> {
  variante?: "normal" | "principal" | "discret" | "danger";
  icone?: string;
  taille?: "petit" | "grand" | "large";
}

export function Bouton({ variante = "normal", icone, taille, className, children, type = "button", ...reste }: ProprietesBouton) {
  const classes = ["bouton", variante, taille, className].filter(Boolean).join(" ");
  return (
    <button type={type} className={classes} {...reste}>
      {icone && <Icone nom={icone} taille={16} />}
      {children}
    </button>
  );
}
