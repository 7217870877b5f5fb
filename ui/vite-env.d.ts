/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_ADRESSE_SERVICE?: string;
  readonly VITE_CLE_SERVICE?: string;
  readonly VITE_ADRESSE_LEGALE?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
