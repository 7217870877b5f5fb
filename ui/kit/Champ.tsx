import type { ReactNode } from "react";

export interface ProprietesChamp {
  label?: ReactNode;
  aide?: ReactNode;
  children?: ReactNode;
  large?: boolean;
}

export function Champ({ label, aide, children, large }: ProprietesChamp) {
  return (
    <label className={large ? "champ large" : "champ"}>
      {label && <span className="champ-label">{label}</span>}
      {children}
      {aide && <span className="champ-aide">{aide}</span>}
    </label>
  );
}
