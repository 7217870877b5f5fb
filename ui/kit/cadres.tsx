// Page and card frames, key-figure rows, status badges and two-line cells.
import type { ReactNode } from "react";

export function Page({
  titre,
  sous,
  actions,
  children,
  classe,
}: {
  titre?: ReactNode;
  sous?: ReactNode;
  actions?: ReactNode;
  children?: ReactNode;
  classe?: string;
}) {
  return (
    <div className={classe ? `page ${classe}` : "page"}>
      <header className="page-tete">
        <div>
          <h1>{titre}</h1>
          {sous && <p className="page-sous">{sous}</p>}
        </div>
        {actions && <div className="page-actions">{actions}</div>}
      </header>
      <div className="page-corps">{children}</div>
    </div>
  );
}

export function Carte({
  titre,
  actions,
  children,
  serre,
  classe,
}: {
  titre?: ReactNode;
  actions?: ReactNode;
  children?: ReactNode;
  serre?: boolean;
  classe?: string;
}) {
  return (
    <section className={["carte", classe].filter(Boolean).join(" ")}>
      {(titre || actions) && (
        <header className="carte-tete">
          <h3>{titre}</h3>
          {actions && <div className="carte-actions">{actions}</div>}
        </header>
      )}
      <div className={serre ? "carte-corps serre" : "carte-corps"}>{children}</div>
    </section>
  );
}

export type Ton = "vert" | "rouge" | "orange" | "violet" | "accent";

export interface ItemStat {
  label: ReactNode;
  valeur: ReactNode;
  detail?: ReactNode;
  ton?: Ton;
  couleur?: string;
  aide?: string;
  onClick?: () => void;
}

export function LigneStats({ items }: { items: (ItemStat | null | false | undefined)[] }) {
  const restants = items.filter((i): i is ItemStat => Boolean(i));
  return (
    <div className="ligne-stats" style={{ gridTemplateColumns: `repeat(${Math.max(restants.length, 1)}, minmax(0, 1fr))` }}>
      {restants.map((item, i) => {
        const contenu = (
          <>
            <span className="stat-label">
              {item.couleur && <span className="stat-point" style={{ background: item.couleur }} />}
              {item.label}
            </span>
            <strong className="stat-valeur">{item.valeur}</strong>
            {item.detail !== null && item.detail !== undefined && (
              <span className={item.ton ? `stat-detail ton-${item.ton}` : "stat-detail"}>{item.detail}</span>
            )}
          </>
        );
        return item.onClick ? (
          <button key={i} type="button" className="stat" title={item.aide} onClick={item.onClick}>
            {contenu}
          </button>
        ) : (
          <div key={i} className="stat" title={item.aide}>
            {contenu}
          </div>
        );
      })}
    </div>
  );
}

export function Badge({ ton, children }: { ton?: Ton; children?: ReactNode }) {
  return <span className={ton ? `badge ton-${ton}` : "badge"}>{children}</span>;
}

export function Cellule({ titre, sous, vignette }: { titre?: ReactNode; sous?: ReactNode; vignette?: ReactNode }) {
  return (
    <div className="cellule">
      {vignette && <span className="cellule-vignette">{vignette}</span>}
      <span className="cellule-textes">
        <strong>{titre}</strong>
        {sous && <span className="doux">{sous}</span>}
      </span>
    </div>
  );
}
