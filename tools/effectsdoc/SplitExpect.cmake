# split_expect(ITEM NAME TEXT): "name:text" into its two halves (the text
# may hold colons of its own).
macro(split_expect item name_var text_var)
  string(FIND "${item}" ":" split_colon)
  string(SUBSTRING "${item}" 0 ${split_colon} ${name_var})
  math(EXPR split_start "${split_colon} + 1")
  string(SUBSTRING "${item}" ${split_start} -1 ${text_var})
endmacro()
